#pragma once

namespace bah {

class Registry;

// One per building scene; each source registers its scene script.
void registerScene1(Registry& r);
void registerScene2(Registry& r);
void registerScene3(Registry& r);
void registerScene4(Registry& r);
void registerScene5(Registry& r);
void registerScene6(Registry& r);
void registerScene7(Registry& r);
void registerScene8(Registry& r);
void registerScene9(Registry& r);
void registerScene10(Registry& r);

}  // namespace bah

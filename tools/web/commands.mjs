// Makes the two halves of the drawing commands' layout from one table:
//   node tools/web/commands.mjs commands.json OUT.hpp OUT.js
// the C++ header the web renderer writes by (web_renderer.cpp) and the JS
// module the page reads by (page/drawing.js). Slot 0 of a command is its op;
// each field is the slot after the one before it.
import { readFileSync, writeFileSync } from 'node:fs';

const [table, hpp, js] = process.argv.slice(2);
if (!js) {
  console.error('usage: node tools/web/commands.mjs commands.json OUT.hpp OUT.js');
  process.exit(2);
}
const fail = (why) => {
  console.error(table + ': ' + why);
  process.exit(1);
};
let commands;
try {
  ({ commands } = JSON.parse(readFileSync(table, 'utf8')));
} catch (e) {
  fail(e.message);
}
if (!Array.isArray(commands) || commands.length === 0) fail('no "commands" list');
const ops = new Set(), names = new Set();
const made = commands.map((c) => {
  if (!/^[a-z][A-Za-z0-9]*$/.test(c.name || '') || names.has(c.name)) fail('a command needs a new lower-case name: ' + JSON.stringify(c.name));
  if (!Number.isInteger(c.op) || c.op <= 0 || ops.has(c.op)) fail(c.name + ': op ' + c.op + ' is not a new positive number');
  names.add(c.name);
  ops.add(c.op);
  const seen = new Set(['op', 'size']);
  const fields = (c.fields || []).map((f, n) => {
    const [name, type = 'float', ...rest] = String(f).split(':');
    if (!/^[a-z][A-Za-z0-9]*$/.test(name) || seen.has(name) || rest.length || !['int', 'float'].includes(type))
      fail(c.name + ': field "' + f + '" is not a new name, optionally :int or :float');
    seen.add(name);
    return { name, type, slot: n + 1 };
  });
  return { name: c.name, op: c.op, size: fields.length + 1, fields };
});

const head = 'Made by tools/web/commands.mjs from tools/web/commands.json; edit that.';
const upper = (s) => s[0].toUpperCase() + s.slice(1);
let h = `// ${head}\n#pragma once\n#include <cstdint>\n\nnamespace bah::webcmd {\n\n`;
h += '// A slot of a command, by what the page reads there.\nstruct IntSlot {\n  int at;\n};\nstruct FloatSlot {\n  int at;\n};\n';
for (const c of made) {
  h += `\nstruct ${upper(c.name)} {\n  static constexpr std::int32_t op = ${c.op};\n  static constexpr int size = ${c.size};\n`;
  for (const f of c.fields) h += `  static constexpr ${f.type === 'int' ? 'IntSlot' : 'FloatSlot'} ${f.name}{${f.slot}};\n`;
  h += '};\n';
}
h += '\n}  // namespace bah::webcmd\n';

let j = `// ${head}\n`;
for (const c of made) {
  const slots = c.fields.map((f) => `${f.name}: ${f.slot}`).join(', ');
  j += `export const ${c.name.toUpperCase()} = Object.freeze({ op: ${c.op}, size: ${c.size}, ${slots} });\n`;
}
writeFileSync(hpp, h);
writeFileSync(js, j);

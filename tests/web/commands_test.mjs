// tools/web/commands.mjs, the one table of the drawing commands' layout made
// into the C++ header and the page's module: both halves give each field the
// same slot, and a table that would make them disagree is one error line.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const work = mkdtempSync(path.join(tmpdir(), 'bah-commands-'));
after(() => rmSync(work, { recursive: true, force: true }));

let made = 0;
function make(table) {
  const file = path.join(work, 'table' + ++made + '.json');
  if (table !== undefined) writeFileSync(file, typeof table === 'string' ? table : JSON.stringify(table));
  const hpp = path.join(work, made + '.hpp'), js = path.join(work, made + '.mjs');
  const run = spawnSync('node', [path.join(root, 'tools/web/commands.mjs'), file, hpp, js], { encoding: 'utf8' });
  return { file, hpp, js, status: run.status, stderr: run.stderr };
}

test('the header and the module give every field of the real table the same slot', async () => {
  const table = JSON.parse(readFileSync(path.join(root, 'tools/web/commands.json'), 'utf8'));
  const out = make(table);
  assert.equal(out.status, 0, out.stderr);
  const mod = await import(pathToFileURL(out.js));
  const header = readFileSync(out.hpp, 'utf8');
  const ops = new Set();
  for (const c of table.commands) {
    const js = mod[c.name.toUpperCase()];
    const struct = header.match(new RegExp('struct ' + c.name[0].toUpperCase() + c.name.slice(1) + ' \\{\\n([\\s\\S]*?)\\n\\};'));
    assert.ok(js && struct, c.name);
    assert.ok(!ops.has(js.op), c.name + ': op ' + js.op + ' twice');
    ops.add(js.op);
    assert.match(struct[1], new RegExp('op = ' + js.op + ';'));
    assert.match(struct[1], new RegExp('size = ' + js.size + ';'));
    assert.equal(js.size, c.fields.length + 1, c.name);
    for (const f of c.fields) {
      const [name, type = 'float'] = f.split(':');
      const kind = type === 'int' ? 'IntSlot' : 'FloatSlot';
      assert.match(struct[1], new RegExp(kind + ' ' + name + '\\{' + js[name] + '\\};'), c.name + '.' + name);
    }
  }
});

test('a table that would make the two halves disagree is refused with one line naming it', () => {
  const cases = [
    { why: 'no such file', table: undefined, says: /ENOENT/ },
    { why: 'not JSON', table: '{"commands": [', says: /JSON/ },
    { why: 'no commands', table: { commands: [] }, says: /no "commands" list/ },
    { why: 'an op twice', table: { commands: [{ name: 'a', op: 1, fields: [] }, { name: 'b', op: 1, fields: [] }] }, says: /b: op 1/ },
    { why: 'a name twice', table: { commands: [{ name: 'a', op: 1, fields: [] }, { name: 'a', op: 2, fields: [] }] }, says: /new lower-case name/ },
    { why: 'op zero', table: { commands: [{ name: 'a', op: 0, fields: [] }] }, says: /a: op 0/ },
    { why: 'a field twice', table: { commands: [{ name: 'a', op: 1, fields: ['x', 'x:int'] }] }, says: /a: field "x:int"/ },
    { why: 'a field named as the op', table: { commands: [{ name: 'a', op: 1, fields: ['op'] }] }, says: /a: field "op"/ },
    { why: 'an unknown type', table: { commands: [{ name: 'a', op: 1, fields: ['x:double'] }] }, says: /a: field "x:double"/ },
  ];
  for (const c of cases) {
    const out = make(c.table);
    assert.equal(out.status, 1, c.why);
    const lines = out.stderr.trim().split('\n');
    assert.equal(lines.length, 1, c.why + ': ' + out.stderr);
    assert.ok(lines[0].startsWith(out.file + ': '), c.why + ': ' + lines[0]);
    assert.match(lines[0], c.says, c.why);
  }
});

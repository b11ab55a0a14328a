'use strict';
// The editor runtime core as the page has it: every file of runtime-modules.txt, in its order,
// adding its part to one object.
const fs = require('fs');
const path = require('path');

const folder = path.join(__dirname, '../../../src/runtime/viewer');
const core = {};
for (const name of fs.readFileSync(path.join(folder, 'runtime-modules.txt'), 'utf8').split('\n')) {
    if (name.trim()) require(path.join(folder, name.trim()))(core);
}
module.exports = core;

// The WebAssembly harness under node, with files of this machine:
//
//   node run_node.js replay FILE
//   node run_node.js record SEED FRAMES FILE [DATE]
//   node run_node.js dates ARG...
//
// The module's own loader would fetch its .wasm with node's fetch, which
// takes no file paths; it is read here and handed over instead.
'use strict';

const fs = require('fs');
const path = require('path');

const createStompwickCore = require(path.join(__dirname, 'stompwick-core.js'));

async function main(args) {
    const core = await createStompwickCore({
        wasmBinary: fs.readFileSync(path.join(__dirname, 'stompwick-core.wasm')),
        locateFile: (file) => path.join(__dirname, file),
        print: (text) => process.stdout.write(text + '\n'),
        printErr: (text) => process.stderr.write(text + '\n'),
    });
    if (args[0] === 'replay' && args.length === 2) {
        // Under its own name, which the messages show.
        const inside = '/' + path.basename(args[1]);
        core.FS.writeFile(inside, fs.readFileSync(args[1]));
        return core.callMain(['replay', inside]);
    }
    if (args[0] === 'record' && (args.length === 4 || args.length === 5)) {
        const code = core.callMain(['record', args[1], args[2], '/record.rec', ...args.slice(4)]);
        if (code === 0) {
            fs.writeFileSync(args[3], core.FS.readFile('/record.rec'));
        }
        return code;
    }
    if (args[0] === 'dates') {
        return core.callMain(args);
    }
    process.stderr.write('usage: node run_node.js replay FILE | record SEED FRAMES FILE [DATE] | dates ARG...\n');
    return 2;
}

main(process.argv.slice(2)).then(
    (code) => process.exit(code),
    (error) => {
        process.stderr.write(`stompwick-core: ${error}\n`);
        process.exit(1);
    });

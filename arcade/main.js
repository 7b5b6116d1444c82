#!/usr/bin/env node
'use strict';
// node arcade/main.js --data DIR [--port N] [--fill-catalogue N]
// Starts the local arcade on 127.0.0.1, writes DIR/settings.json for the
// client and prints "ready" once it listens.
const { startArcade, DEFAULT_PORT } = require('./lib/server');

function usage(message) {
  process.stderr.write(`${message}\nusage: node arcade/main.js --data DIR [--port N] [--fill-catalogue N]\n`);
  process.exit(2);
}

function parseArgs(argv) {
  const options = { port: DEFAULT_PORT };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    const value = argv[i + 1];
    if (arg === '--data') {
      if (!value) usage('--data needs a folder');
      options.dataDir = value;
      i++;
    } else if (arg === '--port') {
      if (!/^\d{1,5}$/.test(value || '') || Number(value) > 65535) usage('--port needs a number 0..65535');
      options.port = Number(value);
      i++;
    } else if (arg === '--fill-catalogue') {
      if (!/^\d{1,5}$/.test(value || '')) usage('--fill-catalogue needs a number of prizes');
      options.fillCatalogue = Number(value);
      i++;
    } else if (arg === '--help' || arg === '-h') {
      usage('Catchova local arcade');
    } else {
      usage(`unknown argument ${arg}`);
    }
  }
  if (!options.dataDir) usage('--data is required');
  return options;
}

async function main() {
  const options = parseArgs(process.argv.slice(2));
  const arcade = await startArcade(options);
  const stop = () => {
    arcade.close().then(() => process.exit(0), () => process.exit(1));
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
  process.stdout.write(`ready\n`);
}

main().catch((err) => {
  process.stderr.write(`arcade: ${err && err.message}\n`);
  process.exit(1);
});

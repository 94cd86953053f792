// The processes the browser tests start beside the browsers (Xvfb, a
// WebDriver, a desktop session's bus and screen reader): each a process
// group of its own, ended together, and waited on until it says it is
// ready on one of its descriptors.
//   const groups = processGroups();
//   const child = groups.start(program, args, env, stdio);
//   const line = await firstLine(child, fd, 'its name');
//   const display = await startXvfb(groups, xvfbProgram, '1280x1024x24', env);
//   groups.end();
'use strict';
const { spawn } = require('node:child_process');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function processGroups() {
  const groups = [];
  return {
    start(program, args, env = process.env, stdio = ['ignore', 'ignore', 'ignore']) {
      const child = spawn(program, args, { detached: true, stdio, env });
      groups.push(child);
      return child;
    },
    // The last started first, as each may lean on those before it.
    end(signal = 'SIGTERM') {
      for (const group of groups.splice(0).reverse()) {
        try {
          process.kill(-group.pid, signal);
        } catch {
          // already gone
        }
      }
    },
  };
}

// The first line a process writes on its descriptor `fd`; `said` gives
// what it wrote besides, for the error where it ends first.
const firstLine = (child, fd, what, said = () => '') =>
  new Promise((resolve, reject) => {
    let text = '';
    child.stdio[fd].on('data', (data) => {
      text += data;
      if (text.includes('\n')) resolve(text.slice(0, text.indexOf('\n')).trim());
    });
    child.on('exit', (code, signal) =>
      reject(new Error(`${what} ended (${signal || code}) before it was ready\n${said()}`)),
    );
  });

// A display of its own: Xvfb takes the first free one and names it on
// descriptor 3. Xvfb itself, not xvfb-run, whose shell splits a TMPDIR
// that holds a space.
async function startXvfb(groups, program, screen, env = process.env) {
  const server = groups.start(program, ['-displayfd', '3', '-nolisten', 'tcp', '-screen', '0', screen], env, [
    'ignore',
    'ignore',
    'pipe',
    'pipe',
  ]);
  let said = '';
  server.stderr.on('data', (data) => (said = (said + data).slice(-2000)));
  return `:${await firstLine(server, 3, 'Xvfb', () => said)}`;
}

module.exports = { processGroups, firstLine, startXvfb, sleep };

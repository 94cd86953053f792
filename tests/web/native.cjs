// The native program on a terminal in tmux, typed the same steps as the
// page: what it wrote, its status, and its screen with the terminal's
// wrapping undone, a string a line.
//   const native = await typeNative(program, steps, { typeAhead });
// A step is a string typed as it stands, { key }, or { paste }; typeAhead
// starts the program once every step is typed, however long a busy
// machine takes to type them.
'use strict';
const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// tmux's names of the keys; a Ctrl+Z within a line is typed after Ctrl+V,
// which makes the terminal take it as a byte instead of a signal.
const tmuxKeys = {
  Enter: ['Enter'],
  Backspace: ['BSpace'],
  'Control+u': ['C-u'],
  'Control+d': ['C-d'],
  'Control+c': ['C-c'],
  'Control+w': ['C-w'],
  'Control+z': ['C-v', 'C-z'],
};

// How many reads the native program has finished, or null once it has
// ended; and whether it waits in one now (readCall is the read system
// call's number on this machine; where the kernel does not say, it is
// taken to wait).
const readsDone = (pid) => {
  try {
    return Number(/syscr: (\d+)/.exec(fs.readFileSync(`/proc/${pid}/io`, 'latin1'))[1]);
  } catch {
    return null;
  }
};
let readCall;
const waitsInRead = (pid) => {
  try {
    return readCall === null || fs.readFileSync(`/proc/${pid}/syscall`, 'latin1').startsWith(`${readCall} `);
  } catch {
    return true;
  }
};
// The read system call's number differs from machine to machine (0 on
// x86_64, 63 on aarch64, 3 on i686): it is what the kernel shows for a
// shell that waits in `read`, or null where it shows nothing.
async function findReadCall() {
  const shell = spawn('sh', ['-c', 'read line'], { stdio: ['pipe', 'ignore', 'ignore'] });
  try {
    for (const deadline = Date.now() + 5000; Date.now() < deadline; await sleep(10)) {
      let state, call;
      try {
        state = fs.readFileSync(`/proc/${shell.pid}/stat`, 'latin1').replace(/^.*\) /s, '')[0];
        call = fs.readFileSync(`/proc/${shell.pid}/syscall`, 'latin1').split(' ')[0];
      } catch {
        return null;
      }
      if (state === 'S' && /^\d+$/.test(call)) return Number(call);
    }
    return null;
  } finally {
    shell.kill();
  }
}

// After a step that hands a line over (or ends the input, or the
// program), the next waits until the program has taken it and waits in a
// read again, so that what it wrote comes before the next step's echo
// however slow the machine is.
async function settled(pid, before) {
  const deadline = Date.now() + 10000;
  while (Date.now() < deadline) {
    const done = readsDone(pid);
    if (done === null) return;
    if (done > before && waitsInRead(pid)) break;
    await sleep(10);
  }
  await sleep(50);
}

async function typeNative(program, steps, { typeAhead = false } = {}) {
  if (readCall === undefined) readCall = await findReadCall();
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'questionnaire-web-'));
  const tmux = (...args) => execFileSync('tmux', ['-f', '/dev/null', '-S', path.join(dir, 'socket'), ...args]);
  // The program runs as the inner shell, which writes its own number
  // first; Ctrl+C ends the program, not the shell that keeps the screen.
  const wait = typeAhead ? 'while [ ! -e "$1/typed" ]; do sleep 0.05; done; ' : '';
  const script =
    `trap true INT; { sh -c '${wait}echo $$ > "$1/pid"; exec "$2"' sh "$1" "$0"; echo $? > "$1/status"; }` +
    ' | tee -i "$1/out"; exec sleep 600';
  try {
    tmux('new-session', '-d', '-x', '80', '-y', '24', 'sh', '-c', script, path.resolve(program), dir);
    const pidFile = path.join(dir, 'pid');
    if (typeAhead) await sleep(300);
    else {
      for (const deadline = Date.now() + 10000; !fs.existsSync(pidFile) && Date.now() < deadline;) await sleep(10);
      await sleep(300);
      await settled(fs.readFileSync(pidFile, 'latin1').trim(), -1);
    }
    for (const step of steps) {
      const pid = fs.existsSync(pidFile) ? fs.readFileSync(pidFile, 'latin1').trim() : null;
      const before = pid && readsDone(pid);
      if (typeof step === 'string') {
        tmux('send-keys', '-l', step);
      } else if (step.paste !== undefined) {
        tmux('set-buffer', '--', step.paste);
        tmux('paste-buffer', '-d');
      } else {
        tmux('send-keys', ...tmuxKeys[step.key]);
      }
      const handsOver =
        typeof step !== 'string' && !['Backspace', 'Control+u', 'Control+w', 'Control+z'].includes(step.key);
      if (!pid || !handsOver) await sleep(50);
      else await settled(pid, before);
    }
    if (typeAhead) {
      fs.writeFileSync(path.join(dir, 'typed'), '');
      for (const deadline = Date.now() + 10000; !fs.existsSync(pidFile) && Date.now() < deadline;) await sleep(10);
      await sleep(1500);
    }
    await sleep(300);
    // The whole history, the lines the terminal wrapped joined again.
    const screen = tmux('capture-pane', '-p', '-J', '-S', '-').toString('latin1').split('\n');
    const read = (name) =>
      fs.existsSync(path.join(dir, name)) ? fs.readFileSync(path.join(dir, name), 'latin1') : null;
    const status = read('status');
    return { output: read('out'), screen, status: status === null ? null : Number(status) };
  } finally {
    try {
      tmux('kill-server');
    } catch {
      // already gone
    }
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

module.exports = { typeNative };

// WebKitGTK's MiniBrowser behind the page interface of browsers.cjs,
// through WebKitWebDriver on a display of its own (Xvfb), spoken to over
// WebDriver's HTTP protocol. Its driver has one session, so one page at a
// time; a viewport narrower than MiniBrowser's window can be is a frame
// of that size in a page of its own.
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { processGroups, startXvfb, sleep } = require('./processes.cjs');

async function freePort() {
  const net = require('node:net');
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// WebDriver's names of the keys the tests press.
const webDriverKeys = {
  Enter: '\uE007',
  Backspace: '\uE003',
  Tab: '\uE004',
  Control: '\uE009',
  Shift: '\uE008',
  ArrowLeft: '\uE012',
};

// The driver started on a display, once it answers: a call of its
// protocol, call(method, where, body), that gives the answer's value.
async function startWebDriver(groups, program, display) {
  const port = await freePort();
  const driver = groups.start(program, [`--port=${port}`], { ...process.env, DISPLAY: display }, [
    'ignore',
    'ignore',
    'pipe',
  ]);
  let said = '';
  driver.stderr.on('data', (data) => (said = (said + data).slice(-2000)));
  const call = async (method, where, body) => {
    const response = await fetch(`http://127.0.0.1:${port}${where}`, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok) throw new Error(`WebKitWebDriver: ${method} ${where}: ${JSON.stringify(answer.value)}`);
    return answer.value;
  };
  for (const deadline = Date.now() + 20000; ; await sleep(100)) {
    try {
      await call('GET', '/status');
      return call;
    } catch (error) {
      if (Date.now() > deadline || driver.exitCode !== null)
        throw new Error(`WebKitWebDriver did not start: ${error.message}\n${said}`);
    }
  }
}

const script = (fn, args) => ({ script: `return (${fn}).apply(null, arguments)`, args });

// The window sized so that its viewport is width × height; where
// MiniBrowser's window cannot be that narrow, a frame of that size in a
// page of its own (a file, where a data: page could not frame a file).
// The frame is entered for everything but the whole window's screenshot.
async function sizedViewport(call, at, width, height) {
  const inside = () =>
    call(
      'POST',
      `${at}/execute/sync`,
      script(() => [innerWidth, innerHeight], []),
    );
  await call('POST', `${at}/window/rect`, { width, height });
  let [innerWidth, innerHeight] = await inside();
  const chrome = { width: width - innerWidth, height: height - innerHeight }; // the window's own bars
  await call('POST', `${at}/window/rect`, { width: width + chrome.width, height: height + chrome.height });
  [innerWidth, innerHeight] = await inside();
  if (innerWidth === width && innerHeight === height) {
    return {
      framed: false,
      goto: (url) => call('POST', `${at}/url`, { url }),
      resize: (newWidth, newHeight) =>
        call('POST', `${at}/window/rect`, { width: newWidth + chrome.width, height: newHeight + chrome.height }),
      outside: (what) => what(),
      close() {},
    };
  }
  await call('POST', `${at}/window/rect`, { width: width + 200, height: height + 200 });
  let folder = null;
  const outside = async (what) => {
    await call('POST', `${at}/frame/parent`, {});
    const result = await what();
    await call('POST', `${at}/frame`, { id: 0 });
    return result;
  };
  return {
    framed: true,
    async goto(url) {
      const frame =
        '<!DOCTYPE html><html lang="en"><title>frame</title><body style="margin:0">' +
        `<iframe title="the page" src="${url}" style="border:0;width:${width}px;height:${height}px"></iframe>`;
      folder ||= fs.mkdtempSync(path.join(os.tmpdir(), 'questionnaire-frame-'));
      fs.writeFileSync(path.join(folder, 'frame.html'), frame);
      await call('POST', `${at}/url`, { url: pathToFileURL(path.join(folder, 'frame.html')).href });
      await call('POST', `${at}/frame`, { id: 0 });
      for (const deadline = Date.now() + 10000; Date.now() < deadline; await sleep(50)) {
        const loaded = await call(
          'POST',
          `${at}/execute/sync`,
          script(() => location.href !== 'about:blank' && document.readyState === 'complete', []),
        ).catch(() => false);
        if (loaded) return;
      }
      throw new Error(`the frame did not load ${url}`);
    },
    resize: (newWidth, newHeight) =>
      outside(() =>
        call('POST', `${at}/execute/sync`, {
          script: 'Object.assign(document.querySelector("iframe").style, arguments[0])',
          args: [{ width: `${newWidth}px`, height: `${newHeight}px` }],
        }),
      ),
    outside,
    close() {
      if (folder) fs.rmSync(folder, { recursive: true, force: true });
    },
  };
}

async function launchWebKit(webDriver, miniBrowser, xvfb) {
  const groups = processGroups();
  process.on('exit', () => groups.end());
  const display = await startXvfb(groups, xvfb, '1600x1200x24');
  const call = await startWebDriver(groups, webDriver, display);
  const capabilities = {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] } } },
  };
  const session = await call('POST', '/session', capabilities);
  const at = `/session/${session.sessionId}`;
  let open = false;
  const keys = (list) => call('POST', `${at}/actions`, { actions: [{ type: 'key', id: 'keyboard', actions: list }] });
  // A press and release at a place: an element's middle, or a point.
  const pointer = async (pointerType, place) => {
    await call('POST', `${at}/actions`, {
      actions: [
        {
          type: 'pointer',
          id: pointerType,
          parameters: { pointerType },
          actions: [
            { type: 'pointerMove', ...place },
            { type: 'pointerDown', button: 0 },
            { type: 'pointerUp', button: 0 },
          ],
        },
      ],
    });
    await call('DELETE', `${at}/actions`);
  };
  const element = async (selector) =>
    Object.values(await call('POST', `${at}/element`, { using: 'css selector', value: selector }))[0];
  return {
    engine: 'webkit',
    version: `MiniBrowser, WebKitGTK ${session.capabilities.browserVersion}`,
    async newPage({ width, height, touch = false, noWebAssembly = false, noScript = false, noFromBase64 = false }) {
      // No script runs before the page's own here, and none is turned off.
      if (noWebAssembly || noScript || noFromBase64) return null;
      if (open) throw new Error('WebKitWebDriver has one page at a time: close the other first');
      open = true;
      const view = await sizedViewport(call, at, width, height);
      return {
        problems: [],
        async goto(url) {
          await view.goto(url);
          // Keys go to the focused frame, which a script may not choose:
          // a click in its corner, where the page has only its margin.
          if (view.framed) await pointer('mouse', { origin: 'viewport', x: 2, y: 2 });
        },
        evaluate: (fn, ...args) => call('POST', `${at}/execute/sync`, script(fn, args)),
        addScript: (source) => call('POST', `${at}/execute/sync`, { script: source, args: [] }),
        type: (text) =>
          keys(
            [...text].flatMap((c) => [
              { type: 'keyDown', value: c },
              { type: 'keyUp', value: c },
            ]),
          ),
        press(name) {
          const [modifier, key] = name.includes('+') ? name.split('+') : [null, name];
          const value = webDriverKeys[key] || key;
          const list = [
            { type: 'keyDown', value },
            { type: 'keyUp', value },
          ];
          if (modifier) list.unshift({ type: 'keyDown', value: webDriverKeys[modifier] });
          if (modifier) list.push({ type: 'keyUp', value: webDriverKeys[modifier] });
          return keys(list);
        },
        async tap(selector) {
          // As a person scrolls to it first; the driver does not.
          await call('POST', `${at}/execute/sync`, {
            script: 'document.querySelector(arguments[0]).scrollIntoView({ block: "center" })',
            args: [selector],
          });
          const origin = { 'element-6066-11e4-a52e-4f735466cecf': await element(selector) };
          await pointer(touch ? 'touch' : 'mouse', { origin, x: 0, y: 0 });
        },
        // A point of the page's viewport: the frame, where there is
        // one, stands at the window's top left.
        tapAt: (x, y) => pointer(touch ? 'touch' : 'mouse', { origin: 'viewport', x: Math.round(x), y: Math.round(y) }),
        async screenshot(file) {
          // What is drawn, once the last changes are.
          await call('POST', `${at}/execute/sync`, {
            script: 'return new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)))',
            args: [],
          });
          // The whole window, a frame at its top left: the frame's own
          // picture comes out with a black band at its top.
          const png = await view.outside(() => call('GET', `${at}/screenshot`));
          fs.writeFileSync(file, Buffer.from(png, 'base64'));
        },
        resize: (newWidth, newHeight) => view.resize(newWidth, newHeight),
        imeCompose: null,
        accessibleLog: null,
        emulate: async () => false,
        offline: async () => false,
        installabilityErrors: null,
        async close() {
          await call('POST', `${at}/url`, { url: 'about:blank' });
          view.close();
          open = false;
        },
      };
    },
    async close() {
      await call('DELETE', at).catch(() => {});
      groups.end();
    },
  };
}

module.exports = { launchWebKit };

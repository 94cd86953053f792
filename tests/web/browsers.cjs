// The three browser engines the page is tried in, each behind one small
// page interface: chromium (over CDP) and firefox-esr (over WebDriver BiDi)
// through puppeteer-core, and WebKitGTK's MiniBrowser through its
// WebKitWebDriver under Xvfb, spoken to over WebDriver's HTTP protocol.
//
//   const browser = await launch('chromium' | 'firefox' | 'webkit'[, desktop[, firefoxPrefs]]);
//   const page = await browser.newPage({ width, height, touch });
//   await page.goto(url); await page.evaluate(fn, ...args); await page.addScript(text);
//   await page.type('12'); await page.press('Control+d'); await page.tap('#stop');
//   await page.resize(width, height); await page.screenshot(file);
//   await page.emulate(mediaFeatures); await page.offline(true);
//   page.problems; await browser.close();
//
// Where an engine is, is found along PATH, or taken from
// QUESTIONNAIRE_CHROMIUM, QUESTIONNAIRE_FIREFOX and QUESTIONNAIRE_MINIBROWSER.
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function onPath(names) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      if (dir && fs.existsSync(candidate)) return candidate;
    }
  }
  return null;
}

// MiniBrowser is not on PATH: it lies in WebKitGTK's library folder.
function findMiniBrowser() {
  for (const lib of ['/usr/lib', '/usr/libexec']) {
    if (!fs.existsSync(lib)) continue;
    for (const triplet of ['', ...fs.readdirSync(lib)]) {
      for (const api of ['webkit2gtk-4.1', 'webkit2gtk-4.0', 'webkitgtk-6.0']) {
        const candidate = path.join(lib, triplet, api, 'MiniBrowser');
        if (fs.existsSync(candidate)) return candidate;
      }
    }
  }
  return null;
}

// What each engine needs, and the Debian package that brings it.
const engines = {
  chromium: () => [[process.env.QUESTIONNAIRE_CHROMIUM || onPath(['chromium', 'chromium-browser']), 'chromium']],
  firefox: () => [[process.env.QUESTIONNAIRE_FIREFOX || onPath(['firefox-esr', 'firefox']), 'firefox-esr']],
  webkit: () => [
    [onPath(['WebKitWebDriver']), 'webkit2gtk-driver'],
    [process.env.QUESTIONNAIRE_MINIBROWSER || findMiniBrowser(), 'libwebkit2gtk-4.1-0'],
    [onPath(['Xvfb']), 'xvfb'],
  ],
};

// The engine's programs, or an error that names what is missing.
function programs(engine) {
  if (!engines[engine]) throw new Error(`no engine ${engine}: chromium, firefox or webkit`);
  const needs = engines[engine]();
  const missing = needs.filter(([found]) => !found).map(([, pkg]) => pkg);
  if (missing.length > 0)
    throw new Error(`${engine} cannot run here: install the Debian packages ${missing.join(' ')}`);
  return needs.map(([found]) => found);
}

// ---- chromium and firefox-esr, through puppeteer-core ----

// With `desktop`, the environment of a desktop session with its
// accessibility bus, the browser has a window there and tells the screen
// reader what its pages hold.
// Firefox's preferences, `prefs`, stand where its protocol sets no media
// feature: the colour scheme and forced colours.
async function launchPuppeteer(engine, desktop, prefs) {
  const puppeteer = require('puppeteer-core');
  const [executablePath] = programs(engine);
  const shown = desktop ? { headless: false, env: { ...process.env, ...desktop, GNOME_ACCESSIBILITY: '1' } } : {};
  const browser =
    engine === 'chromium'
      ? await puppeteer.launch({
          browser: 'chrome',
          executablePath,
          headless: true,
          ...shown,
          args: [
            ...(desktop ? ['--force-renderer-accessibility'] : []),
            '--no-sandbox',
            '--disable-gpu',
            '--disable-quic',
            '--no-first-run',
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
          ],
        })
      : await puppeteer.launch({
          browser: 'firefox',
          executablePath,
          headless: true,
          extraPrefsFirefox: prefs,
          ...shown,
        });
  return {
    engine,
    version: await browser.version(),
    async newPage({ width, height, touch = false, noWebAssembly = false, noScript = false, noFromBase64 = false }) {
      const page = await browser.newPage();
      await page.setViewport({ width, height, hasTouch: touch, isMobile: touch });
      if (noWebAssembly) await page.evaluateOnNewDocument(() => delete globalThis.WebAssembly);
      if (noFromBase64) await page.evaluateOnNewDocument(() => delete Uint8Array.fromBase64);
      if (noScript) {
        // Firefox's WebDriver BiDi has no command to turn scripts off.
        try {
          await page.setJavaScriptEnabled(false);
        } catch {
          await page.close();
          return null;
        }
      }
      const problems = [];
      page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
      page.on('console', (message) => {
        if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
      });
      return {
        problems,
        goto: (url) => page.goto(url),
        evaluate: (fn, ...args) => page.evaluate(fn, ...args),
        // A script's text run in the page, as the driver runs its own,
        // past the page's policy, which refuses eval.
        addScript: (source) => page.evaluate(source),
        type: (text) => page.keyboard.type(text),
        async press(name) {
          const [modifier, key] = name.includes('+') ? name.split('+') : [null, name];
          if (modifier) await page.keyboard.down(modifier);
          await page.keyboard.press(key);
          if (modifier) await page.keyboard.up(modifier);
        },
        tap: (selector) => (touch ? page.tap(selector) : page.click(selector)),
        screenshot: (file) => page.screenshot({ path: file }),
        // A viewport of another size, as a phone's keyboard leaves it.
        resize: (newWidth, newHeight) =>
          page.setViewport({ width: newWidth, height: newHeight, hasTouch: touch, isMobile: touch }),
        // Chromium's own input method, where the engine has one to drive.
        imeCompose:
          engine === 'chromium'
            ? async (composing, committed) => {
                const cdp = await page.createCDPSession();
                await cdp.send('Input.imeSetComposition', {
                  text: composing,
                  selectionStart: composing.length,
                  selectionEnd: composing.length,
                });
                await cdp.send('Input.insertText', { text: committed });
                await cdp.detach();
              }
            : null,
        // The text under the first log of the accessibility tree, as a
        // screen reader has it, where the engine shows its tree.
        accessibleLog:
          engine === 'chromium'
            ? async () => {
                const tree = await page.accessibility.snapshot({ interestingOnly: false });
                const find = (node) => (node.role === 'log' ? node : (node.children || []).map(find).find(Boolean));
                const text = (node) =>
                  (node.role === 'StaticText' ? node.name : '') + (node.children || []).map(text).join('');
                const log = find(tree);
                return log ? text(log) : null;
              }
            : null,
        // The reader's colour scheme, forced colours and the like, where
        // the engine's protocol can set them: false where it cannot.
        // Chromium's protocol takes any feature, puppeteer only some.
        emulate:
          engine === 'chromium'
            ? async (features) => {
                const cdp = await page.createCDPSession();
                await cdp.send('Emulation.setEmulatedMedia', { features });
                return true;
              }
            : (features) =>
                page.emulateMediaFeatures(features).then(
                  () => true,
                  () => false,
                ),
        // The network cut, or given back, where the protocol can: false where it cannot.
        offline: (cut) =>
          page.setOfflineMode(cut).then(
            () => true,
            () => false,
          ),
        // Chromium's own check of whether the page installs as an app.
        installabilityErrors:
          engine === 'chromium'
            ? async () => {
                const cdp = await page.createCDPSession();
                const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
                await cdp.detach();
                return installabilityErrors.map((error) => error.errorId);
              }
            : null,
        close: () => page.close(),
      };
    },
    close: () => browser.close(),
  };
}

// ---- WebKitGTK, through WebKitWebDriver ----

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

async function launchWebKit() {
  const [webDriver, miniBrowser, xvfb] = programs('webkit');
  const port = await freePort();
  // A display of its own: Xvfb takes the first free one and names it on
  // descriptor 3. Xvfb itself, not xvfb-run, whose shell splits a TMPDIR
  // that holds a space. Each is a process group of its own, ended together.
  const server = spawn(xvfb, ['-displayfd', '3', '-nolisten', 'tcp', '-screen', '0', '1600x1200x24'], {
    detached: true,
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  let said = '';
  server.stderr.on('data', (data) => (said = (said + data).slice(-2000)));
  const groups = [server];
  const end = () => {
    for (const group of groups) {
      try {
        process.kill(-group.pid, 'SIGTERM');
      } catch {
        // already gone
      }
    }
  };
  process.on('exit', end);
  const display = await new Promise((resolve, reject) => {
    let named = '';
    server.stdio[3].on('data', (data) => {
      named += data;
      if (named.includes('\n')) resolve(named.trim());
    });
    server.on('exit', (code, signal) =>
      reject(new Error(`Xvfb ended (${signal || code}) before naming its display\n${said}`)),
    );
  });
  const driver = spawn(webDriver, [`--port=${port}`], {
    detached: true,
    stdio: ['ignore', 'ignore', 'pipe'],
    env: { ...process.env, DISPLAY: `:${display}` },
  });
  groups.push(driver);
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
      break;
    } catch (error) {
      if (Date.now() > deadline || driver.exitCode !== null)
        throw new Error(`WebKitWebDriver did not start: ${error.message}\n${said}`);
    }
  }
  const capabilities = {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] } } },
  };
  // Its driver has one session, so one page at a time.
  const session = await call('POST', '/session', capabilities);
  let open = false;
  return {
    engine: 'webkit',
    version: `MiniBrowser, WebKitGTK ${session.capabilities.browserVersion}`,
    async newPage({ width, height, touch = false, noWebAssembly = false, noScript = false, noFromBase64 = false }) {
      // No script runs before the page's own here, and none is turned off.
      if (noWebAssembly || noScript || noFromBase64) return null;
      if (open) throw new Error('WebKitWebDriver has one page at a time: close the other first');
      open = true;
      const at = `/session/${session.sessionId}`;
      const script = (fn, args) => ({ script: `return (${fn}).apply(null, arguments)`, args });
      // The window is the viewport and the browser's own bar; MiniBrowser's
      // is at least about 450 pixels wide, so a narrower viewport is a frame
      // of that size in a page of its own.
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
      const framed = innerWidth !== width || innerHeight !== height;
      if (framed) await call('POST', `${at}/window/rect`, { width: width + 200, height: height + 200 });
      let framing = null; // the folder of the framing page
      const keys = (list) =>
        call('POST', `${at}/actions`, { actions: [{ type: 'key', id: 'keyboard', actions: list }] });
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
        problems: [],
        async goto(url) {
          if (!framed) {
            await call('POST', `${at}/url`, { url });
            return;
          }
          const frame =
            '<!DOCTYPE html><html lang="en"><title>frame</title><body style="margin:0">' +
            `<iframe title="the page" src="${url}" style="border:0;width:${width}px;height:${height}px"></iframe>`;
          // A file, where a data: page could not frame a file.
          framing ||= fs.mkdtempSync(path.join(os.tmpdir(), 'questionnaire-frame-'));
          fs.writeFileSync(path.join(framing, 'frame.html'), frame);
          await call('POST', `${at}/url`, { url: pathToFileURL(path.join(framing, 'frame.html')).href });
          await call('POST', `${at}/frame`, { id: 0 });
          for (const deadline = Date.now() + 10000; Date.now() < deadline; await sleep(50)) {
            const loaded = await call(
              'POST',
              `${at}/execute/sync`,
              script(() => location.href !== 'about:blank' && document.readyState === 'complete', []),
            ).catch(() => false);
            if (!loaded) continue;
            // Keys go to the focused frame, which a script may not choose:
            // a click in its corner, where the page has only its margin.
            await pointer('mouse', { origin: 'viewport', x: 2, y: 2 });
            return;
          }
          throw new Error(`the frame did not load ${url}`);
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
        async screenshot(file) {
          // What is drawn, once the last changes are.
          await call('POST', `${at}/execute/sync`, {
            script: 'return new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)))',
            args: [],
          });
          let png;
          if (framed) {
            // The whole window, the frame at its top left: the frame's own
            // picture comes out with a black band at its top.
            await call('POST', `${at}/frame/parent`, {});
            png = await call('GET', `${at}/screenshot`);
            await call('POST', `${at}/frame`, { id: 0 });
          } else {
            png = await call('GET', `${at}/screenshot`);
          }
          fs.writeFileSync(file, Buffer.from(png, 'base64'));
        },
        async resize(newWidth, newHeight) {
          if (!framed) {
            await call('POST', `${at}/window/rect`, {
              width: newWidth + chrome.width,
              height: newHeight + chrome.height,
            });
            return;
          }
          await call('POST', `${at}/frame/parent`, {});
          await call('POST', `${at}/execute/sync`, {
            script: 'Object.assign(document.querySelector("iframe").style, arguments[0])',
            args: [{ width: `${newWidth}px`, height: `${newHeight}px` }],
          });
          await call('POST', `${at}/frame`, { id: 0 });
        },
        imeCompose: null,
        accessibleLog: null,
        emulate: async () => false,
        offline: async () => false,
        installabilityErrors: null,
        async close() {
          await call('POST', `${at}/url`, { url: 'about:blank' });
          if (framing) fs.rmSync(framing, { recursive: true, force: true });
          open = false;
        },
      };
    },
    async close() {
      await call('DELETE', `/session/${session.sessionId}`).catch(() => {});
      end();
    },
  };
}

async function launch(engine, desktop = null, firefoxPrefs = {}) {
  if (engine === 'webkit') {
    if (desktop) throw new Error('webkit is not tried with a screen reader');
    return launchWebKit();
  }
  return launchPuppeteer(engine, desktop, firefoxPrefs);
}

module.exports = { launch, programs, sleep };

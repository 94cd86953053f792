// The three browser engines the page is tried in, each behind one small
// page interface: chromium (over CDP) and firefox-esr (over WebDriver BiDi)
// through puppeteer-core, and WebKitGTK's MiniBrowser through its
// WebKitWebDriver under Xvfb, spoken to over WebDriver's HTTP protocol.
//
//   const browser = await launch('chromium' | 'firefox' | 'webkit'[, desktop[, firefoxPrefs]]);
//   const page = await browser.newPage({ width, height, touch });
//   await page.goto(url); await page.evaluate(fn, ...args); await page.addScript(text);
//   await page.type('12'); await page.press('Control+d'); await page.tap('#stop');
//   await page.tapAt(x, y); (a point of the viewport)
//   await page.resize(width, height); await page.screenshot(file);
//   await page.emulate(mediaFeatures); await page.offline(true);
//   page.problems; await browser.close();
//
// Where an engine is, is found along PATH, or taken from
// QUESTIONNAIRE_CHROMIUM, QUESTIONNAIRE_FIREFOX and QUESTIONNAIRE_MINIBROWSER.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { sleep } = require('./processes.cjs');
const { launchWebKit } = require('./webkit.cjs');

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
  // A desktop's browser has no bar saying it is driven: a person's has
  // none, and Orca says it again at each page, in the moment of its first
  // words.
  const shown = desktop
    ? {
        headless: false,
        env: { ...process.env, ...desktop, GNOME_ACCESSIBILITY: '1' },
        ignoreDefaultArgs: ['--enable-automation'],
      }
    : {};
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
    // Its process, whose windows a desktop session's tests find.
    pid: browser.process() ? browser.process().pid : null,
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
        tapAt: (x, y) => (touch ? page.touchscreen.tap(x, y) : page.mouse.click(x, y)),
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

async function launch(engine, desktop = null, firefoxPrefs = {}) {
  if (engine === 'webkit') {
    if (desktop) throw new Error('webkit is not tried with a screen reader');
    return launchWebKit(...programs('webkit'));
  }
  return launchPuppeteer(engine, desktop, firefoxPrefs);
}

module.exports = { launch, programs, sleep };

// Headless Chromium for the page tests: the system's browser, driven by puppeteer-core.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

/// The Chromium to use: $PELLWICK_CHROMIUM, else chromium (or chromium-browser) on PATH.
export function findChromium() {
  if (process.env.PELLWICK_CHROMIUM) return process.env.PELLWICK_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch {
      // next name
    }
  }
  throw new Error('no Chromium on PATH (install the Debian package chromium, or set PELLWICK_CHROMIUM)');
}

/// A fresh headless browser with its own profile; close() also removes the profile.
export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'pellwick-chromium-'));
  const args = [
    // WebGL2 on the CPU: there is no GPU here.
    '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist',
    // The machine's network is closed: no background connections.
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
    '--no-first-run', '--disable-default-apps',
    // Animation frames keep their pace in a page nobody looks at.
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
  ];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(), headless: true, userDataDir: profile, args,
    defaultViewport: { width: 540, height: 960, deviceScaleFactor: 1 },
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

/// Collects the page's console lines; waitFor(pattern) resolves with the first line that matches,
/// from the past or the future, and rejects after `ms` with the lines seen so far.
export function consoleOf(page) {
  const lines = [];
  const waiters = [];
  page.on('console', (message) => {
    const text = message.text();
    lines.push(text);
    for (const w of [...waiters]) {
      if (w.pattern.test(text)) {
        waiters.splice(waiters.indexOf(w), 1);
        clearTimeout(w.timer);
        w.resolve(text);
      }
    }
  });
  page.on('pageerror', (error) => lines.push(`page error: ${error.message}`));
  return {
    lines,
    waitFor(pattern, ms) {
      const seen = lines.find((l) => pattern.test(l));
      if (seen) return Promise.resolve(seen);
      return new Promise((resolve, reject) => {
        const w = { pattern, resolve };
        w.timer = setTimeout(() => {
          waiters.splice(waiters.indexOf(w), 1);
          reject(new Error(`no console line matching ${pattern} within ${ms} ms; the page said:\n${lines.slice(-40).join('\n')}`));
        }, ms);
        waiters.push(w);
      });
    },
    clear() { lines.length = 0; },
  };
}

/// The value of `expression` in the page, evaluated without the user gesture that page.evaluate
/// lends the page (which counts as the player's first touch and would let it start sound).
export async function evaluateUntouched(page, expression) {
  const session = await page.createCDPSession();
  try {
    const { result, exceptionDetails } = await session.send('Runtime.evaluate',
      { expression, returnByValue: true, awaitPromise: true, userGesture: false });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value;
  } finally {
    await session.detach();
  }
}

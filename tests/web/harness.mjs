// What the browser tests and the page benchmark run against: simulated multiviewers, kx7214d
// serving the page, and Debian's chromium, all inside a private network namespace with
// loopback only (the search broadcast must not leave it).

import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { networkInterfaces } from 'node:os';
import { createRequire } from 'node:module';
import { setTimeout as sleep } from 'node:timers/promises';
import { chromium } from 'playwright-core';

export const BUILD = process.env.KX_BUILD_DIR || new URL('../../build', import.meta.url).pathname;
const CHROMIUM = process.env.KX_CHROMIUM || '/usr/bin/chromium';

// Refuses to go on where a real network interface is up: the service's search would reach it.
export function requirePrivateNetwork() {
  const names = Object.keys(networkInterfaces()).filter((n) => n !== 'lo');
  if (names.length > 0)
    throw new Error(`not in a private network namespace (interfaces ${names.join(', ')}); run through scripts/private-net.sh`);
}

async function until(check, ms, what) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(20);
  }
}

// A kx7214-sim process; `frames` collects each frame a device received ("<-" lines).
export async function startSim(args) {
  const proc = spawn(`${BUILD}/sim/kx7214-sim`, args, { stdio: ['pipe', 'pipe', 'pipe'] });
  const sim = { proc, frames: [], answers: [], announced: 0 };
  let out = '';
  proc.stdout.on('data', (chunk) => {
    out += chunk;
    const lines = out.split('\n');
    out = lines.pop();
    for (const line of lines) {
      const m = /^(\S+) <- \S+ ([0-9A-F ]+)/.exec(line);
      if (m) sim.frames.push({ device: m[1], hex: m[2].trim() });
      else if (/^(ok|error)\b/.test(line)) sim.answers.push(line);
    }
  });
  proc.stderr.on('data', (chunk) => {
    sim.announced += (String(chunk).match(/address byte/g) || []).length;
  });
  const want = args.includes('--devices') ? Number(args[args.indexOf('--devices') + 1]) : args.filter((a) => a === '--ip').length;
  await until(() => sim.announced >= want || proc.exitCode !== null, 5000, 'kx7214-sim');
  await sleep(100);
  sim.waitFrame = (device, prefix, ms = 2000) =>
    until(() => sim.frames.find((f) => f.device === device && (prefix instanceof RegExp ? prefix.test(f.hex) : f.hex.startsWith(prefix))),
      ms, `a frame ${prefix} at ${device}`);
  // A run-time command, as at the device's front panel (sim/control.h); resolves to its answer.
  sim.command = async (line) => {
    const before = sim.answers.length;
    proc.stdin.write(`${line}\n`);
    return until(() => sim.answers[before], 2000, `the answer to "${line}"`);
  };
  sim.stop = () => stop(proc);
  return sim;
}

export async function startService(args = [], port = 8723) {
  const proc = spawn(`${BUILD}/service/kx7214d`, ['--listen', `127.0.0.1:${port}`, ...args], { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  proc.stderr.on('data', (c) => { log += c; });
  const base = `http://127.0.0.1:${port}`;
  await until(async () => {
    if (proc.exitCode !== null) throw new Error(`kx7214d exited: ${log}`);
    try {
      return (await fetch(`${base}/api/v1/session`)).status > 0;
    } catch {
      return false;
    }
  }, 5000, 'kx7214d');
  return { proc, base, log: () => log, stop: () => stop(proc) };
}

async function stop(proc) {
  if (proc.exitCode !== null) return;
  proc.kill('SIGTERM');
  await Promise.race([new Promise((r) => proc.once('exit', r)), sleep(2000).then(() => proc.kill('SIGKILL'))]);
}

export const launchBrowser = () =>
  chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox', '--disable-gpu', '--font-render-hinting=none'] });

// A page that fails the test on anything the browser refused (the service's content security
// policy allows only the page's own files) and on every script error.
export async function openPage(context, url) {
  const page = await context.newPage();
  page.problems = [];
  page.on('pageerror', (e) => page.problems.push(`script error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error' && !/status of 40[14]|status of 409|status of 504/.test(m.text())) page.problems.push(m.text());
  });
  if (url) await page.goto(url);
  return page;
}

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// Serious and critical accessibility violations within `selector`.
export async function axeViolations(page, selector) {
  if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(axeSource);
  const result = await page.evaluate((s) => window.axe.run(s, { resultTypes: ['violations'] }), selector);
  return result.violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

export async function http(base, method, path, body, headers = {}) {
  const init = { method, headers: { ...headers } };
  if (body !== undefined) {
    init.body = typeof body === 'string' ? body : JSON.stringify(body);
    init.headers['Content-Type'] ??= 'application/json';
  }
  const r = await fetch(base + path, init);
  const text = await r.text();
  return { status: r.status, text, headers: r.headers };
}

export { sleep, until };

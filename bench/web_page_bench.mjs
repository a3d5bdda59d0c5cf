// The web page with a fleet: 128 simulated multiviewers on the wall and 100 label changes a
// second arriving over TSL. Prints what the page weighs, how long the wall takes to be drawn
// after loading, and how long a label change takes from the service to the page.
// Run inside a private network namespace, from a Release build:
//   scripts/private-net.sh node bench/web_page_bench.mjs      (KX_BUILD_DIR=build-release)

import dgram from 'node:dgram';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import {
  http, launchBrowser, openPage, requirePrivateNetwork, sleep, startService, startSim, until,
} from '../tests/web/harness.mjs';

const DEVICES = 128;
const RATE = 100;
const SECONDS = 10;
const LOADS = 5;
const TSL_PORT = 8900;

const ip = (i) => `127.0.${Math.floor((i + 2) / 256)}.${(i + 2) % 256}`;
const quantile = (values, q) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(q * values.length))];

function tslPacket(index, text) {
  const body = Buffer.from(text);
  const packet = Buffer.concat([Buffer.from([0, 0, 0, 0, 0, 0, index & 0xff, index >> 8, 0, 0, body.length, 0]), body]);
  packet.writeUInt16LE(packet.length - 2, 0);
  return packet;
}

requirePrivateNetwork();
const dir = mkdtempSync(`${tmpdir()}/kx-web-bench-`);
const displays = [];
for (let d = 0; d < DEVICES; d++) for (let line = 0; line < 4; line++)
  displays.push({ tsl: { screen: 0, index: displays.length + 1 }, device: ip(d), line });
writeFileSync(`${dir}/map.json`, JSON.stringify({ displays }));

const sim = await startSim(['--devices', String(DEVICES)]);
const service = await startService(['--tsl', `udp:${TSL_PORT}`, '--map', `${dir}/map.json`]);
const browser = await launchBrowser();
try {
  const list = JSON.parse((await http(service.base, 'GET', '/api/v1/devices?refresh=1')).text);
  await Promise.all(list.map((d) => http(service.base, 'GET', `/api/v1/devices/${d.ip}`)));
  console.log(`devices listed: ${list.length}`);

  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  let bytes = 0;
  const drawn = [];
  for (let i = 0; i < LOADS; i++) {
    const page = await openPage(context);
    const sizes = [];
    page.on('response', async (r) => {
      if (['document', 'script', 'stylesheet'].includes(r.request().resourceType())) sizes.push((await r.body()).length);
    });
    await page.goto(`${service.base}/`);
    await page.waitForSelector('.wall[data-drawn="true"]', { timeout: 20000 });
    drawn.push(await page.evaluate(() => performance.getEntriesByName('wall-drawn')[0].startTime));
    await sleep(200);
    bytes = sizes.reduce((a, b) => a + b, 0);
    if (i < LOADS - 1) await page.close();
  }
  console.log(`page (HTML, CSS, JavaScript): ${bytes} bytes (${(bytes / 1024).toFixed(1)} KiB)`);
  console.log(`wall drawn after loading, ${DEVICES} devices, ${LOADS} loads: median ${quantile(drawn, 0.5).toFixed(0)} ms, worst ${Math.max(...drawn).toFixed(0)} ms`);

  const page = context.pages().at(-1);
  await page.waitForFunction(() => document.getElementById('stream-state').textContent === 'live');
  await page.evaluate(() => {
    window.seen = {};
    new MutationObserver((records) => {
      const now = Date.now();
      for (const r of records) for (const n of r.addedNodes) {
        const texts = n.matches?.('.umd-text') ? [n] : [...(n.querySelectorAll?.('.umd-text') || [])];
        for (const t of texts) {
          const m = /^B(\d+)$/.exec(t.textContent);
          if (m && !(m[1] in window.seen)) window.seen[m[1]] = now;
        }
      }
    }).observe(document.querySelector('.wall'), { childList: true, subtree: true });
  });
  const socket = dgram.createSocket('udp4');
  const sent = {};
  const total = RATE * SECONDS;
  const start = Date.now();
  for (let n = 0; n < total; n++) {
    const due = start + (n * 1000) / RATE;
    if (due > Date.now()) await sleep(due - Date.now());
    // Spread over every display, so no label changes twice within the service's 100 ms folding.
    const index = ((n * 37) % displays.length) + 1;
    sent[n] = Date.now();
    socket.send(tslPacket(index, `B${n}`), TSL_PORT, '127.0.0.1');
  }
  await until(async () => Object.keys(await page.evaluate(() => window.seen)).length >= total, 5000, 'every label on the page').catch(() => {});
  const seen = await page.evaluate(() => window.seen);
  const latencies = Object.entries(seen).map(([n, t]) => t - sent[n]);
  socket.close();
  console.log(`labels shown: ${latencies.length} of ${total} sent at ${RATE}/s`);
  console.log(`label change at the service to the page: p50 ${quantile(latencies, 0.5)} ms, p99 ${quantile(latencies, 0.99)} ms, worst ${Math.max(...latencies)} ms`);
} finally {
  await browser.close();
  await service.stop();
  await sim.stop();
}

// The control page in a real browser against kx7214d and simulated multiviewers: what it shows,
// what it sends (checked at the simulated devices, byte for byte), how it reports devices that
// refuse or stay silent, how it follows other clients, sign-in, keyboard use and accessibility.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import dgram from 'node:dgram';
import {
  axeViolations, BUILD, http, launchBrowser, openPage, requirePrivateNetwork, sleep, startService, startSim, until,
} from './harness.mjs';

const SHOTS = process.env.KX_WEB_SCREENSHOTS || `${BUILD}/web-screenshots`;
const TSL_PORT = 8900;
// How often the service reads every device to notice changes made at the device itself.
const WATCH_MS = 1000;
// Output layout 12 as the first simulated device (type A3, address byte 01) receives it.
const LAYOUT_12 = 'A5 6C 15 00 A3 01 01 00 00 00 00 00 00 00 00 00 94 0C 6B 02 AE';
const SETTING_COMMANDS = /^A5 6C .. 00 A3 .. .. 00 00 00 00 00 00 00 00 00 (9[1-9A-F]|A[0-9A-F])/;
// A one-value set command with its value, whatever the device's address byte.
const setFrame = (command, value) => new RegExp(`^A5 6C 15 00 A3 .. .. 00 00 00 00 00 00 00 00 00 ${command} ${value.toString(16).toUpperCase().padStart(2, '0')} `);

const utf16Hex = (text) => [...text].map((c) => `${c.charCodeAt(0).toString(16).toUpperCase().padStart(2, '0')} 00`).join(' ');

let fleet, refusing, silent, service, browser, context, dir;

async function statusLine(page) {
  const status = page.getByRole('status');
  return { text: await status.textContent(), ground: await status.evaluate((e) => getComputedStyle(e).backgroundColor) };
}

async function openDevice(ip, group) {
  const page = await openPage(context, `${service.base}/device/${ip}${group ? `?group=${group}` : ''}`);
  await page.waitForSelector('main[data-loaded="true"]');
  return page;
}

async function tabUntil(page, predicate, { back = false, limit = 80 } = {}) {
  for (let i = 0; i < limit; i++) {
    await page.keyboard.press(back ? 'Shift+Tab' : 'Tab');
    if (await page.evaluate(predicate)) return;
  }
  throw new Error('the keyboard never reached the control');
}

before(async () => {
  requirePrivateNetwork();
  dir = mkdtempSync(`${tmpdir()}/kx-web-`);
  mkdirSync(SHOTS, { recursive: true });
  writeFileSync(`${dir}/map.json`, JSON.stringify({ displays: [
    { tsl: { screen: 0, index: 1 }, device: '127.0.0.2', line: 0, tally: { idle: 1 } },
    { tsl: { screen: 0, index: 2 }, device: '127.0.0.3', line: 1 },
  ] }));
  fleet = await startSim(['--devices', '2', '--layout', '5']);
  refusing = await startSim(['--ip', '127.0.0.5', '--refuse', '1']);
  silent = await startSim(['--ip', '127.0.0.6']);
  service = await startService(['--tsl', `udp:${TSL_PORT}`, '--map', `${dir}/map.json`,
    '--to', '127.0.0.5', '--to', '127.0.0.6', '--watch-every', '1']);
  // Labels as a studio would have them, so that the screenshots show what an operator sees.
  for (const [ip, texts] of [['127.0.0.2', ['CAM 1', 'CAM 2', 'GFX', 'PGM']], ['127.0.0.3', ['VT 1', 'VT 2', 'CAM 3', 'CLEAN']]]) {
    const r = await http(service.base, 'POST', `/api/v1/devices/${ip}/apply`, {
      umd_text: texts, umd_text_color: [7, 7, 7, 7], umd_back_color: [1, 1, 1, 1], border_enable: 1, border_color: 0,
    });
    assert.equal(r.status, 200, r.text);
  }
  browser = await launchBrowser();
  context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
});

after(async () => {
  await browser?.close();
  for (const p of [service, fleet, refusing, silent]) await p?.stop();
});

describe('fleet wall', () => {
  test('lists the simulated devices, each drawn with its layout', async () => {
    const page = await openPage(context, `${service.base}/`);
    await page.waitForSelector('.wall[data-drawn="true"]', { timeout: 10000 });
    for (const ip of ['127.0.0.2', '127.0.0.3']) {
      const drawing = page.locator(`.card[data-ip="${ip}"] svg`);
      assert.match(await drawing.getAttribute('aria-label'), /^Layout 5 /, ip);
    }
    assert.ok(await page.locator('.card[data-ip="127.0.0.5"]').count(), 'a device asked by address is listed');
    await page.getByLabel('Filter by name').fill('127.0.0.3');
    assert.equal(await page.locator('.card:not([hidden])').count(), 1);
    await page.getByLabel('Filter by name').fill('');
    await page.screenshot({ path: `${SHOTS}/web-wall.png` });
    assert.deepEqual(await axeViolations(page, 'body'), []);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('applies one layout to the selected devices with one outcome each', async () => {
    const page = await openPage(context, `${service.base}/`);
    await page.waitForSelector('.wall[data-drawn="true"]');
    await page.getByLabel('Select', { exact: false }).first().waitFor();
    await page.locator('.card[data-ip="127.0.0.2"] .pick').check();
    await page.locator('.card[data-ip="127.0.0.5"] .pick').check();
    await page.getByLabel('Layout', { exact: true }).selectOption('11');
    fleet.frames.length = 0;
    await page.getByRole('button', { name: 'Apply layout to selected' }).click();
    const rows = page.locator('.results li');
    await until(async () => !(await rows.allTextContents()).some((t) => t.includes('sending')), 3000, 'both outcomes');
    const texts = await rows.allTextContents();
    assert.equal(texts.length, 2);
    assert.match(texts.find((t) => t.includes('127.0.0.2')), /accepted/);
    assert.match(texts.find((t) => t.includes('127.0.0.5')), /refused/);
    assert.equal(await rows.filter({ hasText: 'refused' }).getAttribute('class'), 'warning');
    await fleet.waitFrame('127.0.0.2', setFrame('94', 11));
    await page.close();
  });
});

describe('device view', () => {
  test('choosing Layout 12 sends exactly that command', async () => {
    const page = await openDevice('127.0.0.2', 'scale');
    fleet.frames.length = 0;
    await page.getByRole('radio', { name: 'Layout 12', exact: true }).check();
    await until(async () => /accepted/.test((await statusLine(page)).text), 2000, 'the outcome');
    const sets = fleet.frames.filter((f) => f.device === '127.0.0.2' && SETTING_COMMANDS.test(f.hex));
    assert.deepEqual(sets.map((f) => f.hex), [LAYOUT_12]);
    assert.match((await statusLine(page)).text, /Output Layout → 单画面\(CH4\): accepted/);
    await page.close();
  });

  test('typing a label and pressing Enter sends it once', async () => {
    const page = await openDevice('127.0.0.2', 'overlay');
    fleet.frames.length = 0;
    const field = page.getByRole('textbox', { name: 'Input 1 label', exact: true });
    await field.fill('CAM 9');
    await field.press('Enter');
    await until(async () => /accepted/.test((await statusLine(page)).text), 2000, 'the outcome');
    await field.blur();
    await sleep(200);
    const sent = fleet.frames.filter((f) => f.device === '127.0.0.2' && f.hex.includes(utf16Hex('CAM 9')));
    assert.equal(sent.length, 1);
    assert.match(sent[0].hex, / 99 00 /, 'UMD text of input 1');
    await page.close();
  });

  test('a refusing and a silent device: the outcome line says so in its warning colour', async () => {
    const page = await openDevice('127.0.0.5', 'scale');
    const before = (await statusLine(page)).ground;
    await page.getByRole('radio', { name: 'Layout 3', exact: true }).check();
    await until(async () => /refused/.test((await statusLine(page)).text), 2000, 'the refusal');
    const refused = await statusLine(page);
    assert.equal(refused.ground, 'rgb(240, 160, 32)');
    assert.notEqual(before, refused.ground);
    assert.ok(await page.getByRole('button', { name: 'Read again' }).isVisible());
    await page.close();

    const quiet = await openDevice('127.0.0.6', 'scale');
    await silent.stop();
    await quiet.getByRole('radio', { name: 'Layout 4', exact: true }).check();
    await until(async () => /no answer/.test((await statusLine(quiet)).text), 3000, 'no answer');
    assert.equal((await statusLine(quiet)).ground, 'rgb(240, 160, 32)');
    await quiet.close();
  });

  test('manual apply holds changes until Apply', async () => {
    const page = await openDevice('127.0.0.3', 'func');
    await page.getByLabel('Setting', { exact: true }).selectOption('1');
    await page.getByRole('tab', { name: 'SCALING/OUTPUT' }).click();
    fleet.frames.length = 0;
    await page.getByRole('radio', { name: 'Layout 9', exact: true }).check();
    await page.getByRole('tab', { name: 'UMD OVERLAY' }).click();
    await page.getByRole('textbox', { name: 'Input 2 label' }).fill('HELD');
    await page.getByRole('textbox', { name: 'Input 2 label' }).press('Enter');
    await until(async () => /2 changes not applied/.test((await statusLine(page)).text), 1000, 'the count');
    assert.equal(fleet.frames.filter((f) => f.device === '127.0.0.3' && SETTING_COMMANDS.test(f.hex)).length, 0);
    await page.getByRole('tab', { name: 'FUNC' }).click();
    await page.getByRole('button', { name: 'Apply', exact: true }).click();
    await until(async () => /Apply .*accepted/.test((await statusLine(page)).text), 3000, 'the apply');
    assert.doesNotMatch((await statusLine(page)).text, /not applied/);
    const device = JSON.parse((await http(service.base, 'GET', '/api/v1/devices/127.0.0.3')).text);
    assert.equal(device.output_layout, 9);
    assert.equal(device.umd_text[1], 'HELD');
    await page.close();
  });

  test('every group passes axe-core, and the view fits a 768 px tablet', async () => {
    const page = await openDevice('127.0.0.2');
    for (const tab of ['STATUS', 'SCALING/OUTPUT', 'UMD OVERLAY', 'AUDIO METER', 'OSD STATUS DISPLAY', 'FUNC']) {
      await page.getByRole('tab', { name: tab, exact: true }).click();
      assert.deepEqual(await axeViolations(page, 'body'), [], tab);
    }
    await page.getByRole('tab', { name: 'SCALING/OUTPUT' }).click();
    await page.screenshot({ path: `${SHOTS}/web-device.png` });
    await page.getByRole('tab', { name: 'UMD OVERLAY' }).click();
    await page.screenshot({ path: `${SHOTS}/web-device-overlay.png` });
    await page.setViewportSize({ width: 768, height: 1024 });
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= 768), 'no sideways scrolling');
    await page.getByRole('tab', { name: 'SCALING/OUTPUT' }).click();
    assert.ok(await page.getByRole('radio', { name: 'Layout 15' }).isVisible());
    await page.screenshot({ path: `${SHOTS}/web-device-tablet.png`, fullPage: true });
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('keyboard only: a layout and a label', async () => {
    const page = await openDevice('127.0.0.3');
    fleet.frames.length = 0;
    await tabUntil(page, () => document.activeElement?.getAttribute('role') === 'tab');
    await page.keyboard.press('ArrowRight');
    await tabUntil(page, () => document.activeElement?.type === 'radio');
    const from = Number(await page.evaluate(() => document.activeElement.value));
    await page.keyboard.press('ArrowRight');
    const to = (from + 1) % 16;
    await fleet.waitFrame('127.0.0.3', setFrame('94', to));
    await tabUntil(page, () => document.activeElement?.getAttribute('aria-selected') === 'true', { back: true });
    await page.keyboard.press('ArrowRight');
    await tabUntil(page, () => document.activeElement?.getAttribute('aria-label') === 'Input 2 label');
    await page.keyboard.type('KEYS');
    await page.keyboard.press('Enter');
    await until(() => fleet.frames.some((f) => f.device === '127.0.0.3' && f.hex.includes(utf16Hex('KEYS'))), 2000, 'the label');
    await page.close();
  });
});

describe('live updates', () => {
  test('a change made over HTTP by another client appears within one second', async () => {
    const page = await openPage(context, `${service.base}/`);
    await page.waitForSelector('.wall[data-drawn="true"]');
    await page.waitForFunction(() => document.getElementById('stream-state').textContent === 'live');
    const drawing = page.locator('.card[data-ip="127.0.0.3"] svg');
    const sent = Date.now();
    const r = await http(service.base, 'PUT', '/api/v1/devices/127.0.0.3/settings/output_layout', { value: 13 });
    assert.equal(r.status, 200);
    await until(async () => /^Layout 13 /.test(await drawing.getAttribute('aria-label')), 1000, 'the new layout on the wall');
    assert.ok(Date.now() - sent < 1000);
    await page.close();
  });

  test('a change made on the simulated device itself appears once the watch reads it', async () => {
    const page = await openPage(context, `${service.base}/`);
    await page.waitForSelector('.wall[data-drawn="true"]');
    await page.waitForFunction(() => document.getElementById('stream-state').textContent === 'live');
    const drawing = page.locator('.card[data-ip="127.0.0.2"] svg');
    assert.match(await fleet.command('umd 127.0.0.2 3 FRONT'), /^ok/);
    const changed = Date.now();
    await until(async () => /Input 4: FRONT/.test(await drawing.getAttribute('aria-label')), WATCH_MS + 1000, 'the front-panel change');
    assert.ok(Date.now() - changed < WATCH_MS + 1000);
    await page.close();
  });

  test('a TSL label and tally appear on the wall and the TSL view within one second', async () => {
    const wall = await openPage(context, `${service.base}/`);
    await wall.waitForSelector('.wall[data-drawn="true"]');
    const tslView = await openPage(context, `${service.base}/tsl`);
    await tslView.getByRole('cell', { name: '127.0.0.2' }).waitFor({ timeout: 3000 });
    await wall.waitForFunction(() => document.getElementById('stream-state').textContent === 'live');
    await tslView.waitForFunction(() => document.getElementById('stream-state').textContent === 'live');
    const socket = dgram.createSocket('udp4');
    // v5.0: screen 0, index 1, text tally red (bits 2-3 = 1), "TSL 1"
    const text = Buffer.from('TSL 1');
    const packet = Buffer.concat([Buffer.from([0, 0, 0, 0, 0, 0, 1, 0, 0x04, 0x00, text.length, 0]), text]);
    packet.writeUInt16LE(packet.length - 2, 0);
    const sent = Date.now();
    socket.send(packet, TSL_PORT, '127.0.0.1');
    const drawing = wall.locator('.card[data-ip="127.0.0.2"] svg');
    await until(async () => /Input 1: TSL 1 \(red\)/.test(await drawing.getAttribute('aria-label')), 1000, 'the label and tally on the wall');
    await tslView.getByRole('cell', { name: 'TSL 1', exact: true }).waitFor({ timeout: 1000 });
    assert.ok(Date.now() - sent < 1000);
    socket.close();
    await wall.close();
    await tslView.close();
  });
});

describe('a service with a token', () => {
  test('asks for the token, then works with the event stream, and signs out', async () => {
    await service.stop();
    writeFileSync(`${dir}/token`, 'web-test-token-0123456789\n');
    const guarded = await startService(['--token-file', `${dir}/token`, '--to', '127.0.0.5'], 8724);
    try {
      const page = await openPage(context, `${guarded.base}/`);
      await page.getByLabel('Token').waitFor();
      await page.screenshot({ path: `${SHOTS}/web-sign-in.png` });
      await page.getByLabel('Token').fill('wrong');
      await page.getByRole('button', { name: 'Sign in' }).click();
      await page.getByText('not the service').waitFor();
      await page.getByLabel('Token').fill('web-test-token-0123456789');
      await page.getByRole('button', { name: 'Sign in' }).click();
      await page.waitForSelector('.wall[data-drawn="true"]');
      assert.ok(await page.locator('.card').count() >= 2);
      assert.doesNotMatch(page.url(), /token/);
      await page.waitForFunction(() => document.getElementById('stream-state').textContent === 'live');
      const drawing = page.locator('.card[data-ip="127.0.0.2"] svg');
      await http(guarded.base, 'PUT', '/api/v1/devices/127.0.0.2/settings/output_layout', { value: 6 },
        { Authorization: 'Bearer web-test-token-0123456789' });
      await until(async () => /^Layout 6 /.test(await drawing.getAttribute('aria-label')), 1000, 'an event after sign-in');
      await page.getByRole('button', { name: 'Sign out' }).click();
      await page.getByLabel('Token').waitFor();
      assert.equal(await page.evaluate(async () => (await fetch('/api/v1/devices')).status), 401);
      await page.close();
    } finally {
      await guarded.stop();
    }
  });
});

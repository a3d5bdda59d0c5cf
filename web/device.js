// The device view: one device's settings in the desktop panel's six groups, a live preview,
// automatic or manual apply, the outcome line with its history, Read again, the configuration
// saved to and loaded from the operator's disk, and the address change.

import { devicePath, getJson, write } from './api.js';
import { applyChanges, applyLabel, normalise } from './config.js';
import { configBody, download, h, readFile } from './dom.js';
import { loadGeometry } from './geometry.js';
import { funcGroup, LINE_GROUPS, lineGroup, scaleGroup, settingOf, statusGroup, valueWords } from './groups.js';
import { outcomeLine } from './outcome.js';
import { drawPreview, newSvg } from './preview.js';
import { toSettingsFile } from './settings_file.js';
import { loadTallies } from './tally.js';
import { confirmAddress, isDottedQuad } from './address.js';

const TABS = [
  ['status', 'STATUS'], ['scale', 'SCALING/OUTPUT'], ['overlay', 'UMD OVERLAY'],
  ['audio', 'AUDIO METER'], ['input', 'OSD STATUS DISPLAY'], ['func', 'FUNC'],
];

const pendingKey = (field, line) => (line === undefined ? field : `${field}:${line}`);

function settingWords(field, line, value) {
  const where = line === undefined ? '' : `SDI IN ${line + 1} `;
  return `${where}${settingOf(field).caption} → ${valueWords(field, value)}`;
}

export function mountDevice(view, ip) {
  const path = devicePath(ip);
  let config = null;
  let geometry = null;
  let manual = false;
  let tally = [null, null, null, null];
  const info = { ip, text: ip };
  const pending = new Map();
  const controls = {};
  let applyButton = null;
  let modeList = null;
  const preview = newSvg();
  preview.classList.add('preview', 'large');
  const title = h('h1', { class: 'device-title', text: ip });
  const state = h('span', { class: 'card-state' });
  const moved = h('p', { class: 'moved', hidden: true });
  const outcome = outcomeLine(() => readAgain());
  const panels = h('div', { class: 'panels' });
  const tabList = h('div', { class: 'tabs', role: 'tablist', 'aria-label': 'Settings groups' });

  const redraw = () => geometry && drawPreview(preview, geometry, config, tally);
  const report = (what, r) => outcome.show(what, r, info.text);

  function showValue(el, value) {
    if (el === undefined || value === undefined || el === document.activeElement && el.type === 'text') return;
    if (el.tagName === 'SELECT') el.value = el.id.includes('audio_position') && value === 1 ? 2 : value;
    else el.value = value;
  }

  function showConfig() {
    if (!config) return;
    for (const [field, el] of Object.entries(controls)) {
      if (field === 'output_layout') el.forEach((r, k) => { r.checked = k === config.output_layout; });
      else if (Array.isArray(el)) el.forEach((c, line) => pending.has(pendingKey(field, line)) || showValue(c, config[field]?.[line]));
      else if (!pending.has(field)) showValue(el, config[field]);
    }
    if (controls.border_color) controls.border_color.disabled = config.border_enable === 0;
    for (const line of [0, 1, 2, 3]) {
      const on = config.umd_enable?.[line] === 1;
      for (const f of ['umd_position', 'umd_text_color', 'umd_back_color', 'umd_text']) if (controls[f]) controls[f][line].disabled = !on;
    }
    redraw();
  }

  function showInfo() {
    title.textContent = `${info.text}${info.name ? ` · ${info.name}` : ''}`;
    state.textContent = info.online === false ? 'offline' : 'online';
    state.classList.toggle('offline', info.online === false);
  }

  function keepPending(field, line, words) {
    pending.set(pendingKey(field, line), { field, line, words });
    outcome.setUnapplied(pending.size);
  }

  async function send(words, method, url, body) {
    report(words, await write(method, url, body));
  }

  // Local first, so the preview follows at once; sent now in Auto Apply, kept for Apply in Manual.
  const on = {
    setting(field, line, value, el) {
      if (!config) return;
      if (field.endsWith('_text_color') || field.endsWith('_back_color')) {
        const other = field.replace(/_(text|back)_color$/, (m, w) => (w === 'text' ? '_back_color' : '_text_color'));
        if (config[other]?.[line] === value) {
          el.value = config[field][line];
          report(settingWords(field, line, value), { outcome: 'not sent', error: 'text and background colour must differ, or the label cannot be read' });
          return;
        }
      }
      if (line === undefined) config[field] = value;
      else config[field] = Object.assign([...config[field]], { [line]: value });
      showConfig();
      const words = settingWords(field, line, value);
      if (manual) return keepPending(field, line, words);
      send(words, 'PUT', `${path}/settings/${field}`, line === undefined ? { value } : { value, line });
    },
    label(line, text) {
      if (!config || config.umd_text?.[line] === text) return;
      applyLabel(config, line, text);
      redraw();
      const words = `SDI IN ${line + 1} Content → “${text}”`;
      if (manual) return keepPending('umd_text', line, words);
      send(words, 'PUT', `${path}/umd/${line}/text`, { text });
    },
    name(name) {
      if (!config || config.device_name === name) return;
      config.device_name = name;
      const words = `Custom Name → “${name}”`;
      if (manual) return keepPending('device_name', undefined, words);
      send(words, 'PUT', `${path}/name`, { name });
    },
    mode(isManual) {
      manual = isManual;
      applyButton.hidden = !manual;
    },
    async applyAll() {
      if (pending.size === 0) return report('Apply', { outcome: 'not sent', error: 'no changes to apply' });
      const body = {};
      for (const { field } of pending.values()) body[field] = config[field];
      const r = await write('POST', `${path}/apply`, body);
      if (r.outcome === 'accepted') pending.clear();
      outcome.setUnapplied(pending.size);
      report(`Apply (${Object.keys(body).join(', ')})`, r);
    },
    save(kind) {
      if (!config) return;
      const base = (info.text || ip).replace(/[^\w.-]+/g, '_');
      if (kind === 'json') download(`${base}.json`, `${JSON.stringify(config, null, 2)}\n`, 'application/json');
      else download(`${base}.ini`, toSettingsFile(config), 'text/plain');
    },
    async load(file) {
      const { type, body } = configBody(await readFile(file));
      const r = await write('POST', `${path}/apply`, body, type);
      report(`Load Settings ${file.name}`, r);
      if (r.outcome === 'accepted') await readAgain(false);
    },
    custom(slot) {
      send(`Save to Custom${slot}`, 'POST', `${path}/custom/${slot}`);
    },
    async network(address, mask, gateway) {
      const bad = [['IP Address', address], ['Subnet Mask', mask], ['Gateway', gateway]].find(([, v]) => !isDottedQuad(v));
      if (bad) return report(`${bad[0]} → ${bad[1]}`, { outcome: 'not sent', error: `${bad[0]} must be four numbers 0 to 255` });
      if (!(await confirmAddress(ip, address, mask, gateway))) return;
      const r = await write('PUT', `${path}/network`, { ip: address, mask, gateway });
      report(`IP Address → ${address}, Subnet Mask ${mask}, Gateway ${gateway}`, r);
      if (r.outcome === 'accepted' && address !== ip) {
        moved.replaceChildren('The device now answers at ', h('a', { href: `/device/${address}`, text: address }), '.');
        moved.hidden = false;
      }
    },
  };

  // What another client changed, except what the operator changed here and has not applied.
  function keepingPending(changes) {
    return (Array.isArray(changes) ? changes : []).filter((c) => !pending.has(c.field)).map((c) => {
      if (!Array.isArray(c.new)) return c;
      const merged = c.new.map((v, line) => (pending.has(pendingKey(c.field, line)) ? config[c.field]?.[line] : v));
      return { ...c, new: merged };
    });
  }

  async function readAgain(withOutcome = true) {
    const r = await getJson(path);
    if (r.http === 200) {
      config = normalise(r.json);
      pending.clear();
      outcome.setUnapplied(0);
      showConfig();
    }
    if (!withOutcome) return;
    const result = r.http === 200 ? { outcome: 'answered' } : r.http === 504 ? { outcome: 'no answer' }
      : { outcome: 'not sent', error: r.json?.error || `HTTP ${r.http}` };
    report('Read settings', result);
  }

  function buildGroups() {
    const built = {
      status: statusGroup(on), scale: scaleGroup(on, geometry),
      overlay: lineGroup(LINE_GROUPS.overlay, on, 'overlay', true),
      audio: lineGroup(LINE_GROUPS.audio, on, 'audio'), input: lineGroup(LINE_GROUPS.input, on, 'input'),
      func: funcGroup(on, ip),
    };
    for (const [key, caption] of TABS) {
      const tab = h('button', { type: 'button', role: 'tab', id: `tab-${key}`, 'aria-controls': `panel-${key}`, 'aria-selected': 'false', text: caption });
      const panel = h('section', { role: 'tabpanel', id: `panel-${key}`, 'aria-labelledby': `tab-${key}`, hidden: true }, built[key].root);
      tab.addEventListener('click', () => selectTab(key));
      tab.addEventListener('keydown', (e) => moveTab(e, key));
      tabList.append(tab);
      panels.append(panel);
      if (key !== 'func') Object.assign(controls, built[key].controls);
    }
    applyButton = built.func.controls.apply;
    modeList = built.func.controls.mode;
    selectTab(new URLSearchParams(location.search).get('group') || 'status');
  }

  function selectTab(key) {
    if (!TABS.some(([k]) => k === key)) key = 'status';
    for (const [k] of TABS) {
      const selected = k === key;
      document.getElementById(`tab-${k}`).setAttribute('aria-selected', String(selected));
      document.getElementById(`tab-${k}`).tabIndex = selected ? 0 : -1;
      document.getElementById(`panel-${k}`).hidden = !selected;
    }
  }

  // Left and right arrows move between the groups, as in a desktop tab bar.
  function moveTab(e, key) {
    const step = { ArrowRight: 1, ArrowLeft: -1 }[e.key];
    if (!step) return;
    const i = (TABS.findIndex(([k]) => k === key) + step + TABS.length) % TABS.length;
    selectTab(TABS[i][0]);
    document.getElementById(`tab-${TABS[i][0]}`).focus();
  }

  view.replaceChildren(
    h('div', { class: 'device-head' }, h('a', { href: '/', class: 'back', text: '← Fleet wall' }), title,
      h('span', { class: 'card-ip', text: ip }), state),
    moved, tabList,
    h('div', { class: 'device-body' }, panels, h('div', { class: 'preview-box' }, preview)),
    outcome.root);

  (async () => {
    const [geo, list, tallies] = await Promise.all([loadGeometry(), getJson('/api/v1/devices'), loadTallies()]);
    geometry = geo;
    Object.assign(info, (Array.isArray(list.json) ? list.json : []).find((d) => d.ip === ip) || {});
    tally = tallies.get(ip) || tally;
    showInfo();
    buildGroups();
    const cached = await getJson(`${path}?cached=1`);
    if (cached.http === 200) {
      config = normalise(cached.json);
      showConfig();
    } else {
      await readAgain();
    }
    if (config?.auto_or_manual_status === 1) {
      modeList.value = 1;
      on.mode(true);
    }
    view.dataset.loaded = 'true';
  })();

  const mine = (e) => e.device === ip;
  return {
    device(e) {
      if (!mine(e)) return;
      if (e.list_text) info.text = e.list_text;
      if (e.name) info.name = e.name;
      if (e.event !== 'found') info.online = e.event === 'online';
      showInfo();
    },
    config(e) {
      if (!mine(e) || !config) return;
      applyChanges(config, keepingPending(e.changes));
      showConfig();
    },
    label(e) {
      if (!mine(e) || !config || pending.has(pendingKey('umd_text', e.line))) return;
      applyLabel(config, e.line, e.text);
      showConfig();
    },
    tally(e) {
      if (!mine(e) || !(e.line >= 0 && e.line < 4)) return;
      tally[e.line] = e.tally;
      redraw();
    },
  };
}

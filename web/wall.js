// The fleet wall: a card per known device with a live drawing of its output; select several
// and give them one layout or one saved configuration, with one outcome per device.

import { devicePath, getJson, write } from './api.js';
import { applyChanges, applyLabel, normalise } from './config.js';
import { configBody, h, readFile, select } from './dom.js';
import { loadGeometry } from './geometry.js';
import { LAYOUT_NAMES } from './options.js';
import { drawPreview, newSvg } from './preview.js';
import { describeOutcome, isWarning } from './outcome.js';
import { loadTallies } from './tally.js';

const READS_AT_ONCE = 6;
// Label text on the wall's small drawings is drawn larger than at the device's own scale.
const WALL_TEXT_SCALE = 2;

export async function readConfig(ip) {
  const cached = await getJson(`${devicePath(ip)}?cached=1`);
  if (cached.http === 200) return normalise(cached.json);
  const read = await getJson(devicePath(ip));
  return read.http === 200 ? normalise(read.json) : null;
}

async function eachLimited(items, limit, job) {
  const queue = [...items];
  const workers = Array.from({ length: Math.min(limit, queue.length) }, async () => {
    while (queue.length) await job(queue.shift());
  });
  await Promise.all(workers);
}

export function mountWall(view) {
  const cards = new Map();
  let geometry = null;
  const grid = h('ul', { class: 'wall', 'aria-label': 'Devices' });
  const empty = h('p', { class: 'empty', text: 'Looking for devices…' });
  const filter = h('input', { id: 'wall-filter', type: 'search', placeholder: 'name or address' });
  const results = h('ul', { class: 'results', 'aria-live': 'polite', 'aria-label': 'Outcomes' });
  const layoutChoice = select('wall-layout', LAYOUT_NAMES.map((n, i) => ({ value: i, text: `Layout ${i} ${n}` })));
  const file = h('input', { id: 'wall-file', type: 'file', accept: '.ini,.json,.txt,text/plain,application/json' });
  const count = h('span', { class: 'selected-count', 'aria-live': 'polite', text: 'none selected' });

  const selected = () => [...cards.values()].filter((c) => c.check.checked && !c.item.hidden);
  const updateCount = () => {
    const n = selected().length;
    count.textContent = n === 0 ? 'none selected' : `${n} selected`;
  };

  // Events come in bursts (a watch round, a salvo on the router, the replay when the stream
  // opens): each card is drawn once per frame with what it holds by then.
  const dirty = new Set();
  let frame = null;
  const flush = () => {
    frame = null;
    if (geometry) for (const card of dirty) drawPreview(card.svg, geometry, card.config, card.tally, WALL_TEXT_SCALE);
    dirty.clear();
  };
  function redraw(card) {
    dirty.add(card);
    frame ??= requestAnimationFrame(flush);
  }
  const drawn = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));

  function showInfo(card) {
    const d = card.info;
    card.title.textContent = d.text || d.list_text || d.ip;
    card.name.textContent = d.name || '';
    card.state.textContent = d.online === false ? 'offline' : 'online';
    card.item.classList.toggle('offline', d.online === false);
    card.check.setAttribute('aria-label', `Select ${card.title.textContent}`);
  }

  function matches(card) {
    const q = filter.value.trim().toLowerCase();
    if (!q) return true;
    return [card.info.name, card.info.text, card.info.list_text, card.info.ip]
      .some((t) => typeof t === 'string' && t.toLowerCase().includes(q));
  }

  function addCard(info) {
    if (cards.has(info.ip)) return cards.get(info.ip);
    const card = { info, config: null, tally: [null, null, null, null] };
    card.check = h('input', { type: 'checkbox', class: 'pick', onchange: updateCount });
    card.title = h('a', { href: `/device/${info.ip}`, class: 'card-title' });
    card.name = h('span', { class: 'card-name' });
    card.state = h('span', { class: 'card-state' });
    card.svg = newSvg();
    card.svg.classList.add('preview', 'small');
    card.item = h('li', { class: 'card', 'data-ip': info.ip },
      h('div', { class: 'card-head' }, card.check, card.title),
      h('div', { class: 'card-meta' }, card.name, h('span', { class: 'card-ip', text: info.ip }), card.state),
      card.svg);
    cards.set(info.ip, card);
    showInfo(card);
    card.item.hidden = !matches(card);
    redraw(card);
    empty.hidden = true;
    grid.append(card.item);
    return card;
  }

  // One read per card at a time: the stream's replay names every device while the first
  // reads are still on their way.
  function fill(card) {
    card.reading ??= readConfig(card.info.ip).then((config) => {
      card.config = config;
      card.reading = config ? card.reading : null;
      redraw(card);
    });
    return card.reading;
  }

  async function applyToSelected(what, send) {
    const chosen = selected();
    results.replaceChildren();
    if (chosen.length === 0) {
      results.append(h('li', { class: 'warning', text: 'Select one or more devices first.' }));
      return;
    }
    const rows = new Map(chosen.map((c) => {
      const row = h('li', { text: `${c.title.textContent}: ${what}: sending…` });
      results.append(row);
      return [c, row];
    }));
    await Promise.all(chosen.map(async (c) => {
      const r = await send(c.info.ip);
      const row = rows.get(c);
      row.textContent = `${c.title.textContent} (${c.info.ip}): ${what}: ${describeOutcome(r)}`;
      row.classList.toggle('warning', isWarning(r));
    }));
  }

  const applyLayout = () => {
    const value = Number(layoutChoice.value);
    applyToSelected(`Output Layout → ${value} ${LAYOUT_NAMES[value]}`, (ip) =>
      write('PUT', `${devicePath(ip)}/settings/output_layout`, { value }));
  };

  const applyFile = async () => {
    const f = file.files?.[0];
    if (!f) {
      results.replaceChildren(h('li', { class: 'warning', text: 'Choose a configuration file first.' }));
      return;
    }
    const { type, body } = configBody(await readFile(f));
    applyToSelected(`Apply ${f.name}`, (ip) => write('POST', `${devicePath(ip)}/apply`, body, type));
  };

  const selectShown = (on) => {
    for (const c of cards.values()) if (!c.item.hidden) c.check.checked = on;
    updateCount();
  };

  filter.addEventListener('input', () => {
    for (const c of cards.values()) c.item.hidden = !matches(c);
    updateCount();
  });

  view.replaceChildren(
    h('h1', { class: 'visually-hidden', text: 'Fleet wall' }),
    h('section', { class: 'toolbar', 'aria-label': 'Wall controls' },
      h('div', { class: 'field' }, h('label', { for: 'wall-filter', text: 'Filter by name' }), filter),
      h('div', { class: 'field' },
        h('button', { type: 'button', text: 'Select shown', onclick: () => selectShown(true) }),
        h('button', { type: 'button', text: 'Clear selection', onclick: () => selectShown(false) }), count),
      h('div', { class: 'field' }, h('label', { for: 'wall-layout', text: 'Layout' }), layoutChoice,
        h('button', { type: 'button', text: 'Apply layout to selected', onclick: applyLayout })),
      h('div', { class: 'field' }, h('label', { for: 'wall-file', text: 'Configuration file' }), file,
        h('button', { type: 'button', text: 'Apply file to selected', onclick: applyFile }))),
    results, empty, grid);

  (async () => {
    // The list carries each device's last read, so a fleet is drawn from one answer; only
    // devices never read yet are read one by one.
    const [geo, list, tallies] = await Promise.all([loadGeometry(), getJson('/api/v1/devices?cached=1'), loadTallies()]);
    geometry = geo;
    let devices = Array.isArray(list.json) ? list.json : [];
    // A service that has not searched yet knows no device: one search, as SCANNING would.
    if (devices.length === 0) {
      const searched = await getJson('/api/v1/devices?refresh=1');
      devices = Array.isArray(searched.json) ? searched.json : [];
    }
    if (devices.length === 0) empty.textContent = 'No device known yet.';
    for (const d of devices) {
      const card = addCard(d);
      card.tally = tallies.get(d.ip) || card.tally;
      if (d.config) {
        card.config = normalise(d.config);
        card.reading = Promise.resolve();
        redraw(card);
      }
    }
    await eachLimited([...cards.values()], READS_AT_ONCE, fill);
    await drawn();
    performance.mark('wall-drawn');
    grid.dataset.drawn = 'true';
  })();

  return {
    device(e) {
      const card = cards.get(e.device) || (e.event === 'found' ? addCard({ ip: e.device }) : null);
      if (!card) return;
      if (e.list_text) card.info.text = e.list_text;
      if (e.name) card.info.name = e.name;
      if (e.event === 'online' || e.event === 'found') card.info.online = true;
      if (e.event === 'offline') card.info.online = false;
      showInfo(card);
      if (!card.config) fill(card);
    },
    config(e) {
      const card = cards.get(e.device);
      if (!card?.config) return;
      applyChanges(card.config, e.changes);
      redraw(card);
    },
    label(e) {
      const card = cards.get(e.device);
      if (!card?.config) return;
      applyLabel(card.config, e.line, e.text);
      redraw(card);
    },
    tally(e) {
      const card = cards.get(e.device);
      if (!card || !(e.line >= 0 && e.line < 4)) return;
      card.tally[e.line] = e.tally;
      redraw(card);
    },
  };
}

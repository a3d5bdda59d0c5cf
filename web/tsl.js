// The TSL view: each display of the mapping file with the device input it drives and the last
// label and tally its sender set, kept current from label and tally events.

import { getJson } from './api.js';
import { h } from './dom.js';

const displayName = (t) => (t?.address !== undefined ? `v3.1 address ${t.address}` : `v5.0 screen ${t?.screen ?? 0} index ${t?.index}`);
const sameDisplay = (a, b) => JSON.stringify(a) === JSON.stringify(b);

export function mountTsl(view) {
  const rows = [];
  const body = h('tbody');
  const note = h('p', { class: 'empty', text: 'Loading the mapping…' });

  function show(row) {
    const d = row.display;
    row.label.textContent = d.label ?? '—';
    row.tally.textContent = d.tally ?? '—';
    row.tally.className = `tally-cell tally-${d.tally || 'none'}`;
    row.sender.textContent = d.sender ?? '—';
    row.time.textContent = d.time ? new Date(d.time).toLocaleTimeString() : '—';
  }

  function addRow(display) {
    const row = { display, label: h('td'), tally: h('td'), sender: h('td'), time: h('td') };
    body.append(h('tr', {}, h('th', { scope: 'row', text: displayName(display.tsl) }),
      h('td', {}, h('a', { href: `/device/${display.device}`, text: display.device })),
      h('td', { text: `SDI IN ${display.line + 1}` }), row.label, row.tally, row.sender, row.time));
    rows.push(row);
    show(row);
  }

  // An event names its display; without one, the device's input identifies it.
  function rowsFor(e) {
    return rows.filter((r) => (e.display ? sameDisplay(r.display.tsl, e.display) : r.display.device === e.device && r.display.line === e.line));
  }

  view.replaceChildren(h('h1', { text: 'TSL displays' }), note,
    h('table', { class: 'tsl' },
      h('thead', {}, h('tr', {}, ...['Display', 'Device', 'Input', 'Label', 'Tally', 'Sender', 'Time'].map((t) => h('th', { scope: 'col', text: t })))),
      body));

  getJson('/api/v1/tsl').then((r) => {
    const displays = r.json?.displays || [];
    note.textContent = displays.length ? '' : 'The service has no mapping file: no TSL display drives a label.';
    note.hidden = displays.length > 0;
    displays.forEach(addRow);
  });

  const update = (key) => (e) => {
    for (const row of rowsFor(e)) {
      Object.assign(row.display, { [key]: key === 'label' ? e.text : e.tally, sender: e.sender, time: e.time });
      show(row);
    }
  };
  return { label: update('label'), tally: update('tally') };
}

// The six groups of the device view, captioned and arranged as the desktop panel's six pages:
// Status, Scaling/Output, UMD Overlay, Audio Meter, OSD Status Display and Func.

import { h, select } from './dom.js';
import {
  APPLY_MODES, AUDIO_CHANNELS, AUDIO_POSITIONS, BORDER_COLOURS, BORDER_ENABLE, COLOURS, LAYOUT_NAMES,
  LEFT_MIDDLE_RIGHT, LINES, OFF_ON, OUTPUT_FORMATS,
} from './options.js';
import { drawLayoutIcon, newSvg } from './preview.js';

// Per-input settings: the column caption over each list, as the panel's pages head them.
export const LINE_GROUPS = {
  overlay: [
    { field: 'umd_enable', caption: 'UMD Enable', entries: OFF_ON },
    { field: 'umd_position', caption: 'Position', entries: LEFT_MIDDLE_RIGHT },
    { field: 'umd_text_color', caption: 'Text Color', entries: COLOURS },
    { field: 'umd_back_color', caption: 'Background Color', entries: COLOURS },
  ],
  audio: [
    { field: 'audio_enable', caption: 'Meter Enable', entries: OFF_ON },
    { field: 'audio_position', caption: 'Position', entries: AUDIO_POSITIONS },
    { field: 'audio_in_ch', caption: 'Channel', entries: AUDIO_CHANNELS },
  ],
  input: [
    { field: 'input_enable', caption: 'Status Enable', entries: OFF_ON },
    { field: 'input_position', caption: 'Position', entries: LEFT_MIDDLE_RIGHT },
    { field: 'input_text_color', caption: 'Text Color', entries: COLOURS },
    { field: 'input_back_color', caption: 'Background Color', entries: COLOURS },
  ],
};

export const SCALAR_SETTINGS = [
  { field: 'output_format', caption: 'Output Format', entries: OUTPUT_FORMATS },
  { field: 'border_enable', caption: 'Border Enable', entries: BORDER_ENABLE },
  { field: 'border_color', caption: 'Border Color', entries: BORDER_COLOURS },
];

// Every caption and list the outcome line needs to word a change.
export function settingOf(field) {
  return SCALAR_SETTINGS.find((s) => s.field === field) ||
    Object.values(LINE_GROUPS).flat().find((s) => s.field === field) ||
    (field === 'output_layout' ? { caption: 'Output Layout', entries: LAYOUT_NAMES } : { caption: field, entries: [] });
}

export function valueWords(field, value) {
  const entries = settingOf(field).entries;
  const entry = entries.find?.((e) => typeof e === 'object' && e.value === (field === 'audio_position' && value === 1 ? 2 : value));
  if (entry) return entry.text;
  return typeof entries[value] === 'string' ? entries[value] : String(value);
}

const field = (label, control) =>
  h('div', { class: 'field' }, h('label', { for: control.id, text: label }), control);

export function statusGroup(on) {
  const name = h('input', { id: 'status-name', type: 'text', maxlength: 16, autocomplete: 'off' });
  name.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') on.name(name.value);
  });
  name.addEventListener('change', () => on.name(name.value));
  const firmware = h('input', { id: 'status-firmware', type: 'text', readonly: true });
  const output = h('input', { id: 'status-output', type: 'text', readonly: true });
  const root = h('div', { class: 'group-box form-rows' },
    field('Custom Name', name), field('Firmware Version', firmware), field('Output Status', output));
  return { root, controls: { device_name: name, firmware_version: firmware, output_status: output } };
}

export function scaleGroup(on, geometry) {
  const controls = {};
  const row = h('div', { class: 'scale-lists' });
  for (const s of SCALAR_SETTINGS) {
    controls[s.field] = select(`scale-${s.field}`, s.entries, (e) => on.setting(s.field, undefined, Number(e.target.value)));
    row.append(field(s.caption, controls[s.field]));
  }
  const radios = LAYOUT_NAMES.map((name, k) => {
    const radio = h('input', { type: 'radio', name: 'output_layout', value: k, 'aria-label': `Layout ${k}`, id: `layout-${k}` });
    radio.addEventListener('change', () => radio.checked && on.setting('output_layout', undefined, k));
    const icon = newSvg();
    icon.classList.add('layout-icon');
    if (geometry) drawLayoutIcon(icon, geometry, k);
    return h('label', { class: 'layout-choice', title: `${k} ${name}` }, radio, icon);
  });
  controls.output_layout = radios.map((l) => l.querySelector('input'));
  const layouts = h('fieldset', { class: 'layouts' }, h('legend', { text: 'Output Layouts' }), ...radios);
  return { root: h('div', { class: 'group-box' }, row, layouts), controls };
}

// A table with a row per input ("SDI IN 1" ..) and a column per setting; with `labels` a
// last column holds the UMD texts.
export function lineGroup(columns, on, prefix, labels = false) {
  const controls = {};
  const head = h('tr', {}, h('td'), ...columns.map((c) => h('th', { scope: 'col', text: c.caption })),
    labels ? h('th', { scope: 'col', text: 'Content' }) : null);
  const rows = LINES.map((line) => {
    const cells = columns.map((c) => {
      const s = select(`${prefix}-${c.field}-${line}`, c.entries, (e) => on.setting(c.field, line, Number(e.target.value), e.target));
      s.setAttribute('aria-label', `SDI IN ${line + 1} ${c.caption}`);
      (controls[c.field] ||= [])[line] = s;
      return h('td', {}, s);
    });
    if (labels) {
      const text = h('input', { type: 'text', id: `umd-text-${line}`, 'aria-label': `Input ${line + 1} label`, maxlength: 16, autocomplete: 'off' });
      text.addEventListener('keydown', (e) => {
        if (e.key === 'Enter') on.label(line, text.value);
      });
      text.addEventListener('change', () => on.label(line, text.value));
      (controls.umd_text ||= [])[line] = text;
      cells.push(h('td', {}, text));
    }
    return h('tr', {}, h('th', { scope: 'row', text: `SDI IN ${line + 1}` }), ...cells);
  });
  const table = h('table', { class: 'lines' }, h('thead', {}, head), h('tbody', {}, ...rows));
  return { root: h('div', { class: 'group-box' }, table), controls };
}

export function funcGroup(on, ip) {
  const mode = select('func-mode', APPLY_MODES, (e) => on.mode(Number(e.target.value) === 1));
  const apply = h('button', { type: 'button', id: 'func-apply', text: 'Apply', hidden: true, onclick: on.applyAll });
  const load = h('input', {
    type: 'file', id: 'func-load', accept: '.ini,.json,.txt,text/plain,application/json', class: 'visually-hidden',
    tabindex: -1, 'aria-label': 'Settings file or JSON to load',
  });
  load.addEventListener('change', () => load.files[0] && on.load(load.files[0]).finally(() => { load.value = ''; }));
  const buttons = h('div', { class: 'func-buttons' },
    h('button', { type: 'button', text: 'Save Settings', onclick: () => on.save('ini') }),
    h('button', { type: 'button', text: 'Save to Custom1', onclick: () => on.custom(1) }),
    h('button', { type: 'button', text: 'Save JSON', onclick: () => on.save('json') }),
    h('button', { type: 'button', text: 'Save to Custom2', onclick: () => on.custom(2) }),
    h('button', { type: 'button', text: 'Load Settings', onclick: () => load.click() }), load);
  const address = h('input', { id: 'net-ip', type: 'text', inputmode: 'decimal', value: ip, autocomplete: 'off' });
  const mask = h('input', { id: 'net-mask', type: 'text', inputmode: 'decimal', value: '255.255.255.0', autocomplete: 'off' });
  const gateway = h('input', { id: 'net-gateway', type: 'text', inputmode: 'decimal', value: ip.replace(/\.\d+$/, '.1'), autocomplete: 'off' });
  const netApply = h('button', { type: 'button', text: 'Apply address', onclick: () => on.network(address.value.trim(), mask.value.trim(), gateway.value.trim()) });
  const root = h('div', { class: 'func' },
    h('div', { class: 'group-box form-rows' }, h('div', { class: 'field' }, h('label', { for: 'func-mode', text: 'Setting' }), mode, apply), buttons),
    h('div', { class: 'group-box form-rows', role: 'group', 'aria-label': 'Network' },
      field('IP Address', address), field('Subnet Mask', mask), field('Gateway', gateway), netApply));
  return { root, controls: { mode, apply } };
}

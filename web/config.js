// The device's configuration as the page holds it: the service's JSON, brought to the
// current field names, patched by config and label events.

import { LINES } from './options.js';

// Older services spell the three position fields "postion"; the page uses the new names.
const RENAMED = { umd_postion: 'umd_position', audio_postion: 'audio_position', input_postion: 'input_position' };

export function normalise(config) {
  if (!config || typeof config !== 'object') return null;
  const out = { ...config };
  for (const [old, now] of Object.entries(RENAMED)) {
    if (old in out) {
      if (!(now in out)) out[now] = out[old];
      delete out[old];
    }
  }
  return out;
}

export const fieldName = (field) => RENAMED[field] || field;

// A config event's changes carry whole values (all four entries of a per-input field).
export function applyChanges(config, changes) {
  if (!config || !Array.isArray(changes)) return;
  for (const change of changes) {
    if (change && typeof change.field === 'string') config[fieldName(change.field)] = change.new;
  }
}

export function applyLabel(config, line, text) {
  if (!config || !LINES.includes(line) || typeof text !== 'string') return;
  const texts = Array.isArray(config.umd_text) ? [...config.umd_text] : ['', '', '', ''];
  texts[line] = text;
  config.umd_text = texts;
}

export const lineValue = (config, field, line) =>
  Array.isArray(config?.[field]) ? config[field][line] : undefined;

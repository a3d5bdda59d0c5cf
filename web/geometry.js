// The preview geometry the service computes with the desktop panel's own model code: for
// each layout the four input windows, and for each input and each position choice where its
// UMD label, audio meter and input-status label fall, at the preview's 540 x 300.

import { getJson } from './api.js';

let loaded = null;

const rect = (r) =>
  r && r.width > 0 && r.height > 0 ? { left: r.left, top: r.top, width: r.width, height: r.height } : null;

function normaliseLine(line) {
  const list = (v) => (Array.isArray(v) ? v.map(rect) : []);
  return { umd: list(line?.umd), audio: list(line?.audio), input: list(line?.input) };
}

export function normaliseLayouts(json) {
  const layouts = Array.isArray(json?.layouts) ? json.layouts : [];
  return {
    width: json?.width || 540,
    height: json?.height || 300,
    colours: Array.isArray(json?.colours) ? json.colours : [],
    layouts: layouts.map((l) => ({
      windows: (l.windows || []).map(rect),
      lines: (l.lines || []).map(normaliseLine),
    })),
  };
}

export function loadGeometry() {
  loaded ??= getJson('/api/v1/layouts').then((r) => normaliseLayouts(r.json));
  return loaded;
}

// Draws a device's output as the desktop panel's preview does: each input window framed in the
// border colour with its number, then its UMD label, audio meter and input-status label, window
// by window so that a later window covers an earlier one. On top, what the panel cannot show:
// each label's text and the tally colour the switcher last set.

import { BORDER_RGB, LAYOUT_NAMES, LINES, TALLY_RGB } from './options.js';
import { lineValue } from './config.js';

const SVG = 'http://www.w3.org/2000/svg';
const GROUND = '#c0c0c0';
const INSIDE = '#373737';
const METER = '#008b8b';
const FRAME = 2;

function el(name, attrs, parent) {
  const node = document.createElementNS(SVG, name);
  for (const [k, v] of Object.entries(attrs)) node.setAttribute(k, v);
  parent?.appendChild(node);
  return node;
}

const box = (r, fill, parent) =>
  el('rect', { x: r.left, y: r.top, width: r.width, height: r.height, fill }, parent);

export function frameColour(config) {
  if (!config || config.border_enable === 0) return '#000000';
  return BORDER_RGB[config.border_color] || '#000000';
}

const colourOf = (geometry, index) => geometry.colours[index] || '#000000';

function drawLabels(svg, geometry, layout, config, line, textScale) {
  const at = (kind, field) => geometry.layouts[layout]?.lines[line]?.[kind]?.[lineValue(config, field, line)];
  const umd = at('umd', 'umd_position');
  if (umd && lineValue(config, 'umd_enable', line) === 1) {
    box(umd, colourOf(geometry, lineValue(config, 'umd_back_color', line)), svg);
    const size = Math.max(umd.height * 0.85, 12 * textScale);
    const text = el('text', {
      x: umd.left + umd.width / 2, y: umd.top + umd.height / 2, 'font-size': size,
      fill: colourOf(geometry, lineValue(config, 'umd_text_color', line)),
      'text-anchor': 'middle', 'dominant-baseline': 'central', class: 'umd-text',
    }, svg);
    text.textContent = config.umd_text?.[line] ?? '';
  }
  const audio = at('audio', 'audio_position');
  if (audio && lineValue(config, 'audio_enable', line) === 1) box(audio, METER, svg);
  const input = at('input', 'input_position');
  if (input && lineValue(config, 'input_enable', line) === 1)
    box(input, colourOf(geometry, lineValue(config, 'input_back_color', line)), svg);
}

function drawWindow(svg, geometry, layout, config, line, tally, textScale) {
  const w = geometry.layouts[layout]?.windows[line];
  if (!w) return;
  box(w, frameColour(config), svg);
  box({ left: w.left + FRAME, top: w.top + FRAME, width: w.width - 2 * FRAME, height: w.height - 2 * FRAME }, INSIDE, svg);
  const number = el('text', {
    x: w.left + w.width / 2, y: w.top + w.height / 2, 'font-size': 13 * textScale,
    fill: GROUND, 'text-anchor': 'middle', 'dominant-baseline': 'central', 'font-weight': 'bold',
  }, svg);
  number.textContent = String(line + 1);
  drawLabels(svg, geometry, layout, config, line, textScale);
  if (TALLY_RGB[tally]) {
    el('rect', {
      x: w.left + 4, y: w.top + 4, width: w.width - 8, height: w.height - 8, fill: 'none',
      stroke: TALLY_RGB[tally], 'stroke-width': 6, class: `tally tally-${tally}`,
    }, svg);
  }
}

// A short description for screen readers and tests: the layout and each shown label.
export function describe(config, tally = []) {
  if (!config) return 'No configuration read yet';
  const layout = config.output_layout;
  const labels = LINES.map((i) => {
    const t = tally[i] && tally[i] !== 'off' ? ` (${tally[i]})` : '';
    return `Input ${i + 1}: ${config.umd_text?.[i] ?? ''}${t}`;
  });
  return `Layout ${layout} ${LAYOUT_NAMES[layout] ?? ''}; ${labels.join('; ')}`;
}

// textScale enlarges the label text on the wall's small drawings so that it stays readable.
export function drawPreview(svg, geometry, config, tally = [], textScale = 1) {
  svg.replaceChildren();
  svg.setAttribute('viewBox', `0 0 ${geometry.width} ${geometry.height}`);
  svg.setAttribute('role', 'img');
  svg.setAttribute('aria-label', describe(config, tally));
  el('rect', { x: 0, y: 0, width: geometry.width, height: geometry.height, fill: GROUND }, svg);
  if (!config) return;
  const layout = config.output_layout;
  for (const line of LINES) drawWindow(svg, geometry, layout, config, line, tally[line], textScale);
}

// The small picture on a layout button: the layout's windows alone.
export function drawLayoutIcon(svg, geometry, layout) {
  svg.replaceChildren();
  svg.setAttribute('viewBox', `0 0 ${geometry.width} ${geometry.height}`);
  svg.setAttribute('aria-hidden', 'true');
  const windows = geometry.layouts[layout]?.windows || [];
  windows.forEach((w) => w && el('rect', { x: w.left + 6, y: w.top + 6, width: w.width - 12, height: w.height - 12, class: 'icon-window' }, svg));
  // A layout of one input full size says which input, as the panel's buttons do.
  const shown = windows.flatMap((w, line) => (w ? [line] : []));
  if (shown.length === 1) {
    const number = el('text', { x: geometry.width / 2, y: geometry.height / 2, class: 'icon-number', 'text-anchor': 'middle', 'dominant-baseline': 'central' }, svg);
    number.textContent = String(shown[0] + 1);
  }
}

export const newSvg = () => document.createElementNS(SVG, 'svg');

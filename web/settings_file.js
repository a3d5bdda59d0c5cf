// A configuration written as the settings file the desktop panel and `kx7214ctl backup` write:
// four sections, 52 keys, decimal values, the UMD texts quoted only where a plain value would
// not read back the same.

import { LINES } from './options.js';

const SCALE = [
  [' Output_Format', 'output_format'], [' Border_Color', 'border_color'],
  [' Output_Layouts', 'output_layout'], [' Border_Enable', 'border_enable'],
];
const OVERLAY = [
  ['Umd_Enable_Line_', 'umd_enable'], ['Umd_Postion_Line_', 'umd_position'],
  ['Umd_Text_Color_Line_', 'umd_text_color'], ['Umd_Back_Color_Line_', 'umd_back_color'],
];
const AUDIO = [['Audio_Enable_Line_', 'audio_enable'], ['Audio_Postion_Line_', 'audio_position'], ['Audio_In_Ch_Line_', 'audio_in_ch']];
const INPUT = [
  ['Input_Enable_Line_', 'input_enable'], ['Input_Postion_Line_', 'input_position'],
  ['Input_Text_Color_Line_', 'input_text_color'], ['Input_Back_Color_Line_', 'input_back_color'],
];

// Blanks at either end, a leading quote, comment characters, control characters and lone
// surrogates would not survive an INI reader unquoted.
const NEEDS_QUOTES = /^[\s"']|\s$|[;#\u0000-\u001f\u007f-\u009f\u2028\u2029]|[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/;
const CONTROL = /[\u0000-\u001f\u007f-\u009f\u2028\u2029\ud800-\udfff]/;
const ESCAPES = { '"': '\\"', '\\': '\\\\', '\n': '\\n', '\r': '\\r', '\t': '\\t' };

export function quoteText(text) {
  if (!NEEDS_QUOTES.test(text)) return text;
  let out = '';
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    const code = text.charCodeAt(i);
    const pair = code >= 0xd800 && code <= 0xdbff && /[\udc00-\udfff]/.test(text[i + 1] || '');
    if (pair) {
      out += c + text[++i];
    } else if (ESCAPES[c]) {
      out += ESCAPES[c];
    } else if (CONTROL.test(c)) {
      out += `\\u${code.toString(16).padStart(4, '0')}`;
    } else {
      out += c;
    }
  }
  return `"${out}"`;
}

const byte = (v) => (Number.isInteger(v) && v >= 0 && v <= 255 ? v : 0);

export function toSettingsFile(config) {
  const lines = ['[Page_Scale]'];
  for (const [key, field] of SCALE) lines.push(`${key}=${byte(config[field])}`);
  lines.push('[Page_Overlay]');
  for (const line of LINES) {
    for (const [key, field] of OVERLAY) lines.push(`${key}${line + 1}=${byte(config[field]?.[line])}`);
    lines.push(`Umd_Char_Line_${line + 1}=${quoteText(String(config.umd_text?.[line] ?? ''))}`);
  }
  for (const [section, keys] of [['[Page_Audio]', AUDIO], ['[Page_Input]', INPUT]]) {
    lines.push(section);
    for (const line of LINES) for (const [key, field] of keys) lines.push(`${key}${line + 1}=${byte(config[field]?.[line])}`);
  }
  return `${lines.join('\n')}\n`;
}

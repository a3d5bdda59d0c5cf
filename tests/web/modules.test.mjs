// The page's pure parts, without a browser: the settings file it saves and the configuration
// it keeps current from events.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { quoteText, toSettingsFile } from '../../web/settings_file.js';
import { applyChanges, applyLabel, normalise } from '../../web/config.js';

const four = (v) => [v, v, v, v];
const sample = {
  output_format: 0, border_color: 1, output_layout: 12, border_enable: 1,
  umd_enable: four(1), umd_position: [0, 1, 2, 1], umd_text_color: four(7), umd_back_color: four(1),
  audio_enable: four(1), audio_position: [0, 2, 0, 2], audio_in_ch: [0, 1, 2, 7],
  input_enable: four(0), input_position: four(1), input_text_color: four(0), input_back_color: four(4),
  umd_text: ['CAM 1', ' lead', 'a;b', '中文 ok'],
};

test('a saved settings file has the 52 keys in the panel\'s order and spelling', () => {
  const lines = toSettingsFile(sample).trimEnd().split('\n');
  const keys = lines.filter((l) => l.includes('='));
  assert.equal(keys.length, 52);
  assert.deepEqual(lines.slice(0, 6), ['[Page_Scale]', ' Output_Format=0', ' Border_Color=1', ' Output_Layouts=12', ' Border_Enable=1', '[Page_Overlay]']);
  assert.deepEqual(lines.slice(6, 11), ['Umd_Enable_Line_1=1', 'Umd_Postion_Line_1=0', 'Umd_Text_Color_Line_1=7', 'Umd_Back_Color_Line_1=1', 'Umd_Char_Line_1=CAM 1']);
  assert.ok(lines.includes('Audio_Postion_Line_2=2'));
  assert.ok(lines.includes('Audio_In_Ch_Line_4=7'));
  assert.equal(lines.at(-1), 'Input_Back_Color_Line_4=4');
  assert.deepEqual(lines.filter((l) => l.startsWith('[')), ['[Page_Scale]', '[Page_Overlay]', '[Page_Audio]', '[Page_Input]']);
});

test('a label is written plain unless a reader would take it differently', () => {
  const cases = [
    ['CAM 1', 'CAM 1'],
    ['Camera 1 = main [HD] 中文', 'Camera 1 = main [HD] 中文'],
    [' lead', '" lead"'],
    ['trail ', '"trail "'],
    ['"q', '"\\"q"'],
    ["'q", '"\'q"'],
    ['a;b', '"a;b"'],
    ['a#b', '"a#b"'],
    ['two\nlines', '"two\\nlines"'],
    ['back\\slash;', '"back\\\\slash;"'],
    ['bell\u0001', '"bell\\u0001"'],
    ['lone\ud800', '"lone\\ud800"'],
    ['pair 😀;', '"pair 😀;"'],
    ['', ''],
  ];
  for (const [text, written] of cases) assert.equal(quoteText(text), written, JSON.stringify(text));
});

test('a value outside a byte is not written as it is', () => {
  const file = toSettingsFile({ ...sample, output_layout: 300, border_color: undefined });
  assert.match(file, /^ Output_Layouts=0$/m);
  assert.match(file, /^ Border_Color=0$/m);
});

test('old position names are read as the new ones; events patch whole per-input values', () => {
  const config = normalise({ umd_postion: [1, 1, 1, 1], audio_position: [2, 2, 2, 2], audio_postion: [0, 0, 0, 0], output_layout: 0, umd_text: ['A', 'B', 'C', 'D'] });
  assert.deepEqual(config.umd_position, [1, 1, 1, 1]);
  assert.deepEqual(config.audio_position, [2, 2, 2, 2], 'the new name wins over the old');
  assert.ok(!('umd_postion' in config) && !('audio_postion' in config));
  applyChanges(config, [{ field: 'output_layout', old: 0, new: 12 }, { field: 'input_postion', new: [2, 2, 2, 2] }, { bogus: true }]);
  assert.equal(config.output_layout, 12);
  assert.deepEqual(config.input_position, [2, 2, 2, 2]);
  applyLabel(config, 2, 'CAM 3');
  applyLabel(config, 7, 'nowhere');
  assert.deepEqual(config.umd_text, ['A', 'B', 'CAM 3', 'D']);
  assert.equal(normalise(null), null);
});

// The choices each setting offers, in the device's value order, worded as the desktop panel
// words them, so an operator sees the same entries in both.

export const OFF_ON = ['OFF', 'ON'];
export const LEFT_MIDDLE_RIGHT = ['Left', 'Middle', 'Right'];
export const COLOURS = [
  'Black', 'Blue', 'Red', 'Magenta', 'Green', 'Cyan', 'Yellow', 'White', 'Gray', 'VioletRed',
  'LightBlue', 'LightGreen', 'LightCyan', 'LightYellow', 'Trans', 'HalfTrans',
];
export const OUTPUT_FORMATS = [
  '1080p60', '1080p50', '1080p30', '1080p25', '1080p24', '1080i60', '1080i50', '720p60',
  '720p50', '720p30', '720p25',
];
export const BORDER_ENABLE = ['Border OFF', 'Border ON'];
export const BORDER_COLOURS = ['White', 'Red', 'Green', 'Blue'];
// The names the units themselves give their sixteen layouts.
export const LAYOUT_NAMES = [
  '四画面(均分)', '四画面(上三下一)', '四画面(上一下三)', '四画面(左一右三)',
  '四画面(左三右一)', '三画面(一大二小)', '三画面(品字形)', '两画面(右上小)',
  '两画面(左上小)', '两画面(左下小)', '两画面(右下小)', '两画面(窄均分)',
  '单画面(CH4)', '单画面(CH3)', '单画面(CH2)', '单画面(CH1)',
];
// The device takes 0 for a meter on the left and 2 for one on the right (1 also reads as right).
export const AUDIO_POSITIONS = [{ value: 0, text: 'Left' }, { value: 2, text: 'Right' }];
export const AUDIO_CHANNELS = Array.from({ length: 8 }, (_, i) => `CH${2 * i + 1}-${2 * i + 2}`);
export const APPLY_MODES = ['Auto Apply', 'Manual Apply'];

// Frame colour of the preview's windows: black with the border off, else the border colour.
export const BORDER_RGB = ['#ffffff', '#ff0000', '#00ff00', '#0000ff'];
export const TALLY_RGB = { red: '#ff2020', green: '#20d020', amber: '#ffb000' };

export const LINES = [0, 1, 2, 3];

// The tally each display last set, as the service keeps it, by device and input.

import { getJson } from './api.js';

export async function loadTallies() {
  const byDevice = new Map();
  const r = await getJson('/api/v1/tsl');
  for (const d of r.json?.displays || []) {
    if (!d.tally || !(d.line >= 0 && d.line < 4)) continue;
    if (!byDevice.has(d.device)) byDevice.set(d.device, [null, null, null, null]);
    byDevice.get(d.device)[d.line] = d.tally;
  }
  return byDevice;
}

// The outcome line: what the device did with the page's last request, in the desktop panel's
// words, in a warning colour when it was refused or not answered, with the latest outcomes
// kept as a history and "Read again" offered when the device may hold something else.

import { h } from './dom.js';

const HISTORY = 20;

export const isWarning = (r) => r.outcome !== 'accepted' && r.outcome !== 'answered';

export function describeOutcome(r) {
  const ms = typeof r.ms === 'number' ? ` · ${r.ms} ms` : '';
  switch (r.outcome) {
    case 'accepted':
      return `accepted${ms}`;
    case 'answered':
      return 'answered';
    case 'refused':
      return `refused by the device (status ${r.status ?? '?'})${ms}`;
    case 'no answer':
      return 'no answer from the device';
    default:
      return `not sent: ${r.error || 'the service refused the request'}`;
  }
}

export function outcomeLine(onReadAgain) {
  const history = [];
  const text = h('span', { class: 'outcome-text', text: 'Ready' });
  const unapplied = h('span', { class: 'unapplied' });
  const line = h('div', { class: 'outcome', role: 'status', 'aria-live': 'polite' }, text, unapplied);
  const readAgain = h('button', { type: 'button', class: 'read-again', text: 'Read again', hidden: true, onclick: onReadAgain });
  const list = h('ol', { class: 'history', reversed: true });
  const details = h('details', { class: 'history-box' }, h('summary', { text: 'History' }), list);
  const root = h('div', { class: 'outcome-bar' }, line, readAgain, details);

  function show(what, r, device) {
    const warning = isWarning(r);
    let words = `${what}: ${describeOutcome(r)}${device ? ` · ${device}` : ''}`;
    if (warning && r.outcome !== 'not sent') words += ' — the device may hold something else';
    text.textContent = words;
    line.classList.toggle('warning', warning);
    readAgain.hidden = !warning || r.outcome === 'not sent';
    history.unshift({ words, warning, time: new Date() });
    history.length = Math.min(history.length, HISTORY);
    list.replaceChildren(...history.map((e) =>
      h('li', { class: e.warning ? 'warning' : '', text: `${e.time.toLocaleTimeString()} ${e.words}` })));
  }

  function setUnapplied(n) {
    unapplied.textContent = n === 0 ? '' : n === 1 ? ' · 1 change not applied' : ` · ${n} changes not applied`;
  }

  return { root, show, setUnapplied };
}

// Changing a device's address: the operator confirms, told where the device will answer
// afterwards, since this page loses it at the old address.

import { h } from './dom.js';

export function isDottedQuad(text) {
  const parts = text.split('.');
  return parts.length === 4 && parts.every((p) => /^\d{1,3}$/.test(p) && Number(p) <= 255);
}

export function confirmAddress(oldIp, ip, mask, gateway) {
  return new Promise((resolve) => {
    const yes = h('button', { type: 'button', value: 'yes', text: 'Change address' });
    const no = h('button', { type: 'button', value: 'no', text: 'Cancel' });
    const dialog = h('dialog', { class: 'confirm', 'aria-labelledby': 'confirm-title', 'aria-describedby': 'confirm-text' },
      h('h2', { id: 'confirm-title', text: 'Change the device\'s address?' }),
      h('p', { id: 'confirm-text' },
        `The device now at ${oldIp} will be reachable at ${ip} (subnet mask ${mask}, gateway ${gateway}). `,
        `Afterwards open it at ${location.origin}/device/${ip}; this page no longer reaches it at ${oldIp}.`),
      h('div', { class: 'dialog-buttons' }, yes, no));
    const close = (answer) => {
      dialog.close();
      dialog.remove();
      resolve(answer);
    };
    yes.addEventListener('click', () => close(true));
    no.addEventListener('click', () => close(false));
    dialog.addEventListener('cancel', () => close(false));
    document.body.append(dialog);
    dialog.showModal();
    no.focus();
  });
}

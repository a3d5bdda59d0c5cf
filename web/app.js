// Starts the page: asks the service whether a sign-in is needed, then shows the view the
// address names (the fleet wall, a device, the TSL displays) and feeds it the event stream.

import { getJson, whenSignInNeeded } from './api.js';
import { openEvents } from './events.js';
import { mountWall } from './wall.js';
import { mountDevice } from './device.js';
import { mountTsl } from './tsl.js';

const view = document.getElementById('view');
const streamState = document.getElementById('stream-state');
const signOutButton = document.getElementById('sign-out');
let closeEvents = null;

function route(path) {
  const device = /^\/device\/([0-9.]+)\/?$/.exec(path);
  if (device) return { name: 'device', mount: (v) => mountDevice(v, device[1]) };
  if (/^\/tsl\/?$/.test(path)) return { name: 'tsl', mount: mountTsl };
  return { name: 'wall', mount: mountWall };
}

function markCurrent(name) {
  for (const a of document.querySelectorAll('nav a'))
    if (a.dataset.view === name) a.setAttribute('aria-current', 'page');
    else a.removeAttribute('aria-current');
}

function start() {
  const current = route(location.pathname);
  markCurrent(current.name);
  const handlers = current.mount(view);
  closeEvents = openEvents(handlers, (state) => {
    streamState.textContent = state === 'live' ? 'live' : 'reconnecting';
    streamState.classList.toggle('lost', state !== 'live');
  });
}

function stop() {
  closeEvents?.();
  closeEvents = null;
}

function showSignIn(message = '') {
  stop();
  signOutButton.hidden = true;
  streamState.textContent = 'signed out';
  const form = document.getElementById('sign-in-template').content.firstElementChild.cloneNode(true);
  const error = form.querySelector('.sign-in-error');
  error.textContent = message;
  form.addEventListener('submit', async (e) => {
    e.preventDefault();
    const token = form.querySelector('#token').value;
    let status = 0;
    try {
      const r = await fetch('/api/v1/session', {
        method: 'POST', credentials: 'same-origin',
        headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ token }),
      });
      status = r.status;
    } catch {
      status = 0;
    }
    if (status >= 200 && status < 300) location.reload();
    else error.textContent = status === 401 ? 'That token is not the service\'s token.' : 'The service could not be reached.';
  });
  view.replaceChildren(form);
  form.querySelector('#token').focus();
}

async function signOut() {
  await fetch('/api/v1/session', { method: 'DELETE', credentials: 'same-origin' }).catch(() => {});
  showSignIn('Signed out.');
}

async function boot() {
  let signInShown = false;
  whenSignInNeeded(() => {
    if (signInShown) return;
    signInShown = true;
    showSignIn();
  });
  signOutButton.addEventListener('click', signOut);
  const session = await getJson('/api/v1/session');
  const required = session.http === 200 && session.json?.required === true;
  if (required && !session.json.signed_in) {
    signInShown = true;
    showSignIn();
    return;
  }
  signOutButton.hidden = !required;
  start();
}

boot();

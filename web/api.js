// Requests to kx7214d, from the same origin as the page: the session cookie goes with every
// request, and a token is never put into a URL.

let onSignInNeeded = () => {};

// Called when the service answers 401: the page shows its sign-in form.
export function whenSignInNeeded(callback) {
  onSignInNeeded = callback;
}

async function send(method, path, body, type) {
  const init = { method, credentials: 'same-origin', headers: {} };
  if (body !== undefined) {
    init.headers['Content-Type'] = type;
    init.body = typeof body === 'string' ? body : JSON.stringify(body);
  }
  const response = await fetch(path, init);
  if (response.status === 401) onSignInNeeded();
  const text = await response.text();
  let json = null;
  try {
    json = text ? JSON.parse(text) : null;
  } catch {
    json = null;
  }
  return { http: response.status, json };
}

export async function getJson(path) {
  try {
    return await send('GET', path);
  } catch {
    return { http: 0, json: null };
  }
}

// What a write did, as the device's acknowledgement says: accepted, refused or no answer.
// Anything the service turned away before the device heard of it is "not sent", with the
// service's reason, so a failure never reads as success.
export async function write(method, path, body, type = 'application/json') {
  const started = performance.now();
  let reply;
  try {
    reply = await send(method, path, body, body === undefined ? undefined : type);
  } catch {
    return { outcome: 'not sent', error: 'the service did not answer', ms: null };
  }
  const json = reply.json || {};
  if (json.outcome) return { ...json, http: reply.http };
  if (reply.http >= 200 && reply.http < 300)
    return { outcome: 'accepted', ms: Math.round(performance.now() - started), http: reply.http };
  return { outcome: 'not sent', error: json.error || `HTTP ${reply.http}`, http: reply.http };
}

export const devicePath = (ip) => `/api/v1/devices/${encodeURIComponent(ip)}`;

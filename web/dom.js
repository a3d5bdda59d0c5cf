// Small helpers for building the views.

export function h(tag, attrs = {}, ...children) {
  const node = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs)) {
    if (v === undefined || v === null || v === false) continue;
    if (k === 'class') node.className = v;
    else if (k === 'text') node.textContent = v;
    else if (k.startsWith('on')) node.addEventListener(k.slice(2), v);
    else node.setAttribute(k, v === true ? '' : v);
  }
  for (const c of children.flat()) if (c !== null && c !== undefined) node.append(c);
  return node;
}

// A list box with a visible caption: entries are texts (value = position) or {value, text}.
export function select(id, entries, onChange) {
  const s = h('select', { id, onchange: onChange });
  entries.forEach((entry, i) => {
    const { value, text } = typeof entry === 'string' ? { value: i, text: entry } : entry;
    s.append(h('option', { value, text }));
  });
  return s;
}

export function download(name, text, type) {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const a = h('a', { href: url, download: name });
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

export const readFile = (file) => file.text();

// A configuration file as the operator picked it: JSON (as `kx7214ctl read` prints it) or a
// settings file's text; the service takes each with its own content type.
export function configBody(text) {
  return /^\s*[{[]/.test(text) ? { type: 'application/json', body: text } : { type: 'text/plain', body: text };
}

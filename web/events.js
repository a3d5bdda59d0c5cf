// The service's event stream. EventSource reconnects by itself and sends Last-Event-ID, so
// events that happened while the connection was down are replayed; when the service refuses
// the stream outright (signed out, too many clients) it is opened again a little later.

const TYPES = ['device', 'config', 'outcome', 'tally', 'label'];
const RETRY_MS = 3000;

export function openEvents(handlers, onState = () => {}) {
  let source = null;
  let timer = null;
  let stopped = false;
  const open = () => {
    source = new EventSource('/api/v1/events', { withCredentials: true });
    source.onopen = () => onState('live');
    source.onerror = () => {
      onState('lost');
      if (source.readyState !== EventSource.CLOSED || stopped) return;
      timer = setTimeout(open, RETRY_MS);
    };
    for (const type of TYPES) {
      source.addEventListener(type, (e) => {
        let data;
        try {
          data = JSON.parse(e.data);
        } catch {
          return;
        }
        handlers[type]?.(data);
      });
    }
  };
  open();
  return () => {
    stopped = true;
    clearTimeout(timer);
    source?.close();
  };
}

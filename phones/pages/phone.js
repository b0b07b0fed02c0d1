"use strict";
// A page's link to the program, the same for the teams' pages and the quiz
// master's remote: one WebSocket on the page's own address, opened again
// after a loss (after half a second, doubling up to five; at once when the
// page is shown again), and the clock exchange by which the program reads
// the phone's clock. The page handles what else comes and says how the link
// stands:
//   var link = phoneLink({ pingMs: 3000, burst: 6, opened: f, message: f(m), closed: f(event) });
//   link.send(message) is false when the link is down.
function phoneLink(page) {
  var socket = null, retryMs = 500, retryTimer = 0, pingTimer = 0, pingsLeft = 0;

  function send(message) {
    if (socket && socket.readyState === 1) { socket.send(JSON.stringify(message)); return true; }
    return false;
  }
  // A quick burst of exchanges after joining where the page asks for one, then one every pingMs.
  function ping() {
    send({ kind: "ping", t: performance.now() });
    pingTimer = setTimeout(ping, pingsLeft-- > 0 ? 200 : page.pingMs);
  }
  function connect() {
    clearTimeout(pingTimer);
    clearTimeout(retryTimer);
    var url = location.href.split("#")[0].replace(/^http/, "ws");
    try { socket = new WebSocket(url); } catch (e) { retry(); return; }
    socket.onopen = function () {
      retryMs = 500;
      page.opened();
      pingsLeft = page.burst || 0;
      ping();
    };
    socket.onmessage = function (event) {
      var m;
      try { m = JSON.parse(event.data); } catch (e) { return; }
      if (m.kind === "pong") send({ kind: "sync", t: m.t, p: m.p, r: performance.now() });
      else page.message(m);
    };
    socket.onclose = function (event) {
      socket = null;
      clearTimeout(pingTimer);
      page.closed(event);
      retry();
    };
  }
  function retry() {
    clearTimeout(retryTimer);
    retryTimer = setTimeout(connect, retryMs);
    retryMs = Math.min(retryMs * 2, 5000);
  }
  document.addEventListener("visibilitychange", function () {
    if (!document.hidden && !socket) { retryMs = 500; connect(); }
  });
  connect();
  return { send: send };
}

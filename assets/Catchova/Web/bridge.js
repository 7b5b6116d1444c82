// Runs in the app's own script world of every top-level page, where the page's scripts cannot
// reach: only this script holds the web channel. It forwards what the page hands to
// `window.catchova.postMessage(text)` together with the origin of the document it runs in, so
// the app judges each message by the page that sent it. Messages sent before the channel is
// connected are kept, in order.
(function () {
  'use strict';
  if (typeof qt === 'undefined' || !qt.webChannelTransport || typeof QWebChannel === 'undefined') return;
  var queue = [];
  var target = null;
  // Read once, at document creation: the document this script belongs to never changes origin.
  var origin = String(location.origin);
  document.addEventListener('catchova-message', function (event) {
    if (typeof event.detail !== 'string') return;
    if (target) target.postMessage(event.detail, origin);
    else queue.push(event.detail);
  }, true);
  new QWebChannel(qt.webChannelTransport, function (channel) {
    target = channel.objects.catchovaBridge;
    queue.splice(0).forEach(function (message) { target.postMessage(message, origin); });
  });
}());

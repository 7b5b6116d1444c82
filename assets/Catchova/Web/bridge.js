// Injected into every page of the app's web view at document creation: gives the page
// `window.catchova.postMessage(text)` over the web channel. Messages sent before the channel
// is connected are kept, in order. The app decides per message whether the page may send it.
(function () {
  'use strict';
  if (window.catchova) return;
  var queue = [];
  var target = null;
  window.catchova = Object.freeze({
    postMessage: function (text) {
      var message = String(text);
      if (target) target.postMessage(message);
      else queue.push(message);
    }
  });
  function connect() {
    if (typeof qt === 'undefined' || !qt.webChannelTransport || typeof QWebChannel === 'undefined') return false;
    new QWebChannel(qt.webChannelTransport, function (channel) {
      target = channel.objects.catchovaBridge;
      queue.splice(0).forEach(function (message) { target.postMessage(message); });
    });
    return true;
  }
  if (!connect()) document.addEventListener('DOMContentLoaded', connect);
}());

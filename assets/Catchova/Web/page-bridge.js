// Runs in the page's own world: gives the page `window.catchova.postMessage(text)`. It holds no
// channel; it hands the text to the app's script of the same document as a DOM event.
(function () {
  'use strict';
  if (window.catchova) return;
  var doc = document;
  var MessageEvent = CustomEvent;
  Object.defineProperty(window, 'catchova', {
    value: Object.freeze({
      postMessage: function (text) {
        doc.dispatchEvent(new MessageEvent('catchova-message', { detail: String(text) }));
      }
    })
  });
}());

/*
 * Catchova page bridge.
 *
 * Pages of the arcade talk to the app with short text messages
 * ("onCompleteQuit", "onChargeCompleteCredit_1200", ...). The app injects an
 * object `window.catchova` with a `postMessage(text)` method into its web
 * view; when it is there, messages go to it. In a plain browser there is no
 * such object, so the message is shown in the page's message log instead,
 * which lets every page be tried by hand.
 *
 * Pages use it in two ways:
 *  - <div id="catchova-messages" data-messages='["a","b"]'> : sent on load,
 *    in order (a page that completes something names its messages here);
 *  - <button data-catchova-message="text"> : sent on click.
 *
 * The functions below `showCameraPermissionHelp` and `showFilePermissionHelp`
 * are the page functions the app runs for "onCheckCameraPermission_<name>"
 * and "onCheckFilePermission_<name>" when the permission is missing.
 */
(function () {
  'use strict';

  function log(text) {
    var box = document.getElementById('catchova-log');
    if (!box) return;
    var item = document.createElement('li');
    item.textContent = text;
    box.appendChild(item);
    box.hidden = false;
  }

  function send(message) {
    var text = String(message);
    var bridge = window.catchova;
    if (bridge && typeof bridge.postMessage === 'function') {
      bridge.postMessage(text);
      return true;
    }
    log('message: ' + text);
    return false;
  }

  window.catchovaSend = send;
  window.showCameraPermissionHelp = function () {
    log('カメラへのアクセスを許可してください。');
  };
  window.showFilePermissionHelp = function () {
    log('写真へのアクセスを許可してください。');
  };

  document.addEventListener('DOMContentLoaded', function () {
    var pending = document.getElementById('catchova-messages');
    if (pending) {
      var list = [];
      try { list = JSON.parse(pending.getAttribute('data-messages') || '[]'); } catch (e) { list = []; }
      list.forEach(send);
    }
    var buttons = document.querySelectorAll('[data-catchova-message]');
    Array.prototype.forEach.call(buttons, function (button) {
      button.addEventListener('click', function (event) {
        event.preventDefault();
        send(button.getAttribute('data-catchova-message'));
      });
    });
  });
}());

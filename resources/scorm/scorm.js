// Talks to the SCORM 2004 runtime that opened this page: starts the
// session, records the course as completed once it is opened, and ends
// the session when the page goes away. The package sets no score.
(function () {
  "use strict";

  function findApi(win) {
    for (var depth = 0; win && depth < 10; depth++) {
      if (win.API_1484_11) return win.API_1484_11;
      if (win.parent && win.parent !== win) { win = win.parent; continue; }
      break;
    }
    return null;
  }

  var api = findApi(window) || (window.opener ? findApi(window.opener) : null);
  var started = false;
  var ended = false;

  function start() {
    if (!api || started) return;
    started = api.Initialize("") === "true";
  }

  function complete() {
    if (!api || !started || ended) return;
    api.SetValue("cmi.completion_status", "completed");
    api.Commit("");
  }

  function end() {
    if (!api || !started || ended) return;
    ended = true;
    api.Terminate("");
  }

  start();
  window.addEventListener("load", function () {
    var link = document.getElementById("course");
    if (link) link.addEventListener("click", complete);
    // Opening the package's page is opening the course.
    complete();
  });
  window.addEventListener("pagehide", end);
  window.addEventListener("beforeunload", end);
})();

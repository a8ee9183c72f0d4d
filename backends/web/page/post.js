// The page's read-only state query and UI look-up, for its tests and its developer.
(function () {
  var page = window["ornelPage"];
  if (!page) return;
  page["state"] = function () {
    var frontEnd = page["frontEnd"];
    return frontEnd ? JSON.parse(UTF8ToString(_ornel_state_json(frontEnd))) : null;
  };
  page["locate"] = function (name) {
    var frontEnd = page["frontEnd"];
    if (!frontEnd) return null;
    var top = stackSave();
    try {
      return JSON.parse(UTF8ToString(_ornel_locate_json(frontEnd, allocateUTF8OnStack(String(name)))));
    } finally {
      stackRestore(top);
    }
  };
  page["hit"] = function (x, y) {
    var frontEnd = page["frontEnd"];
    return frontEnd ? JSON.parse(UTF8ToString(_ornel_hit_json(frontEnd, x, y))) : null;
  };
  // The back gesture: 0 not taken (leave), 1 taken, 2 taken and the next one leaves.
  page["back"] = function () {
    var frontEnd = page["frontEnd"];
    return frontEnd ? _ornel_back(frontEnd) : 0;
  };
})();

// The page's read-only state query, for its tests and its developer.
(function () {
  var page = window["ornelPage"];
  if (!page) return;
  page["state"] = function () {
    var frontEnd = page["frontEnd"];
    return frontEnd ? JSON.parse(UTF8ToString(_ornel_state_json(frontEnd))) : null;
  };
})();

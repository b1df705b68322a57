"""The task service's stand-in for the tests of the task list plug-in (fake_services.py --routes rtm).

It answers the REST methods the plug-in calls, in the shapes the service gives (a write method's answer
puts its "transaction" element first), and checks every call as the service would, in its order:
100 "Invalid API Key", 97 "Missing signature", 96 "Invalid signature", 112 "Method ... not found",
98 "Login failed / Invalid auth token", then the method's own: 101 "Invalid frob - did you authenticate?",
300 "Timeline invalid or not provided", 320 list_id, 340 taskseries_id, 341 task_id, 350 note_id,
4000 "Task name provided is invalid.", 4040 "Repeat value invalid". Besides, every departure from what a
careful client sends is kept as a violation, which the tests assert there are none of:
  order      the parameters' names not in ascending code-point order, or api_sig not last and alone
  encoding   a value not encoded as the plug-in must (ASCII letters, digits, "." and "_" kept, every
             other UTF-8 byte "%XX" in upper case)
  signature  api_sig missing or not the MD5 of the secret and every name and value, in lower case
  spacing    a call that began less than 950 ms after the previous one ended, or while it ran
  key        an api_key other than the one set up

Service routes (every service port):
  GET /services/rest/        a REST call
  GET /services/rest-moved/  where a "redirect" fault sends a call: answered as the call, not counted
  GET /services/auth/        the authorization page: checks its signature and grants the frob (denies
                             it after setup {"deny": true})
The tests' routes (every service port; JSON bodies and answers):
  POST /fake-rtm/reset   forget everything
  POST /fake-rtm/setup   {"api_key", "secret", "tokens": [...], "frobs": {granted frob: its token},
                          "lists": [{"id", "name"}],
                          "series": [{"id", "list_id", "name", "tags", "notes", "rrule", "modified",
                          "tasks": [{"id", "due", "completed", "priority", "deleted"}]}], "deny"}
  POST /fake-rtm/fault   {"method": "rtm.auth.getFrob" or "*", "count": 1 (-1: always), "kind": one of
                          unavailable (the "temporarily unavailable" page), status (with "status" and
                          "body"), notxml, notrsp, emptyrsp, fail (with "code" and "msg"), redirect
                          (to /services/rest-moved/ or "location", the same query), close, hang}
  GET  /fake-rtm/state   {"calls": [{"method", "params", "start", "end"}], "violations": [...],
                          "auth_visits": [...], "series": {...}, "tokens": [...], "frobs": {...}}
and the same as text lines of tab-separated, percent-encoded fields, for tests without a JSON reader:
  GET  /fake-rtm/calls       method, start ms, end ms (-1 while it runs), error code (0), the parameters
                             as name=value pairs joined by "&" (api_sig left out)
  GET  /fake-rtm/violations  kind, method, detail
  GET  /fake-rtm/series      id, list id, name, tags joined by ",", rrule, notes as title=text joined by
                             ";", tasks as id|due|has_due_time|completed|priority|deleted joined by ";"
  GET  /fake-rtm/visits      one line per visit of the authorization page: its query
"""
import datetime
import hashlib
import itertools
import json
import re
import threading
import time
import urllib.parse

REST = "/services/rest/"
MOVED = "/services/rest-moved/"
AUTH = "/services/auth/"
UNAVAILABLE_PAGE = "<html><head><title>Remember The Milk - Temporarily Unavailable</title></head>" \
                   "<body>Back soon.</body></html>"
SAFE = re.compile(rb"[A-Za-z0-9._]")
WRITE_METHODS = {"rtm.tasks.add", "rtm.tasks.setName", "rtm.tasks.setDueDate", "rtm.tasks.setPriority",
                 "rtm.tasks.setRecurrence", "rtm.tasks.setTags", "rtm.tasks.notes.add", "rtm.tasks.notes.edit",
                 "rtm.tasks.complete", "rtm.tasks.uncomplete", "rtm.tasks.delete"}
NO_TOKEN_METHODS = {"rtm.auth.getFrob", "rtm.auth.getToken"}
TASK_ID_METHODS = WRITE_METHODS - {"rtm.tasks.add", "rtm.tasks.notes.edit"}
DAYS = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"]
DAY_CODES = ["SU", "MO", "TU", "WE", "TH", "FR", "SA"]
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]


def stamp(seconds=None):
    return time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(time.time() if seconds is None else seconds))


def read_stamp(text):
    try:
        return datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M:%SZ").replace(
            tzinfo=datetime.timezone.utc).timestamp()
    except ValueError:
        return None


def encode_value(raw_bytes):
    return "".join(chr(b) if SAFE.fullmatch(bytes([b])) else "%%%02X" % b for b in raw_bytes)


def attr(value):
    return (str(value).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


class FaultReply(Exception):
    """A route's way to close the connection without an answer (the server treats it as a reset peer)."""


def repeat_to_rule(text):
    """The rule the service makes of the plug-in's repeat texts; None for none, False for unreadable."""
    if text == "":
        return None
    rule = None
    end = ""
    match = re.fullmatch(r"(.*?)(?: for (\d+) times| until (\d+) (\w{3}) (\d+))?", text)
    body, count, day, month, year = match.groups()
    if count:
        end = ";COUNT=" + count
    elif day:
        if month not in MONTHS:
            return False
        end = ";UNTIL=%04d%02d%02d" % (int(year), MONTHS.index(month) + 1, int(day))
    days = "|".join(DAYS)
    if body == "":
        rule = "FREQ=DAILY;INTERVAL=1" if end else None
    elif re.fullmatch(r"Every (\d+) day", body):
        rule = "FREQ=DAILY;INTERVAL=" + re.fullmatch(r"Every (\d+) day", body).group(1)
    elif re.fullmatch(r"Every (\d+) year", body):
        rule = "FREQ=YEARLY;INTERVAL=" + re.fullmatch(r"Every (\d+) year", body).group(1)
    elif re.fullmatch(r"Every ((?:(?:%s) )+)" % days, body):
        names = body[len("Every "):].split()
        rule = "FREQ=WEEKLY;INTERVAL=1;BYDAY=" + ",".join(DAY_CODES[DAYS.index(n)] for n in names)
    elif body == "Every month on the last day":
        rule = "FREQ=MONTHLY;INTERVAL=1;BYMONTHDAY=-1"
    elif re.fullmatch(r"Every month on the last (%s)" % days, body):
        rule = "FREQ=MONTHLY;INTERVAL=1;BYDAY=-1" + DAY_CODES[DAYS.index(body.split()[-1])]
    elif body in ("month on the first weekday", "month on the last weekday"):
        rule = "FREQ=MONTHLY;INTERVAL=1;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=" + ("1" if "first" in body else "-1")
    elif re.fullmatch(r"Every month on the (-?\d+) (%s)" % days, body):
        position, name = re.fullmatch(r"Every month on the (-?\d+) (%s)" % days, body).groups()
        rule = "FREQ=MONTHLY;INTERVAL=1;BYDAY=%s%s" % (position, DAY_CODES[DAYS.index(name)])
    elif re.fullmatch(r"Every month on the (\d+)", body):
        rule = "FREQ=MONTHLY;INTERVAL=1;BYMONTHDAY=" + body.split()[-1]
    else:
        return False
    return (rule or "") + end if rule or end else None


class TaskService:
    def __init__(self, state):
        self.state = state
        self.lock = threading.RLock()
        self.reset()

    def reset(self):
        with self.lock:
            self.api_key = ""
            self.secret = ""
            self.tokens = set()
            self.frobs = {}  # frob -> {"granted": bool, "token": str}
            self.deny = False
            self.lists = []
            self.series = {}  # id -> series record
            self.timelines = set()
            self.faults = []
            self.calls = []  # the REST requests, in order
            self.records = []  # what the tests read of each call
            self.violations = []
            self.auth_visits = []
            self.ids = itertools.count(1000)

    # The tests' side -------------------------------------------------------------------------------

    def setup(self, data):
        with self.lock:
            self.api_key = data.get("api_key", self.api_key)
            self.secret = data.get("secret", self.secret)
            self.tokens.update(data.get("tokens", []))
            self.deny = data.get("deny", self.deny)
            for frob, token in data.get("frobs", {}).items():
                self.frobs[frob] = {"granted": True, "token": token}
                self.tokens.add(token)
            for entry in data.get("lists", []):
                self.lists.append({"id": str(entry["id"]), "name": entry["name"]})
            for entry in data.get("series", []):
                record = {"id": str(entry["id"]), "list_id": str(entry["list_id"]), "name": entry.get("name", ""),
                          "created": entry.get("created", stamp()), "modified": entry.get("modified", stamp()),
                          "tags": list(entry.get("tags", [])), "rrule": entry.get("rrule"), "notes": [],
                          "tasks": []}
                for note in entry.get("notes", []):
                    record["notes"].append({"id": str(note["id"]), "title": note.get("title", ""),
                                            "text": note.get("text", "")})
                for task in entry.get("tasks", []):
                    record["tasks"].append({"id": str(task["id"]), "due": task.get("due", ""),
                                            "has_due_time": task.get("has_due_time", "0"),
                                            "completed": task.get("completed", ""),
                                            "priority": task.get("priority", "N"),
                                            "deleted": task.get("deleted", ""), "added": record["created"]})
                self.series[record["id"]] = record
        return {"ok": True}

    def add_fault(self, data):
        with self.lock:
            self.faults.append(dict(data))
        return {"ok": True}

    def snapshot(self):
        with self.lock:
            calls = []
            for request, record in zip(self.calls, self.records):
                calls.append({"method": record["method"], "params": record["params"], "start": request.start,
                              "end": request.end if request.end is not None else -1, "error": record["error"]})
            return {"calls": calls, "violations": list(self.violations), "auth_visits": list(self.auth_visits),
                    "series": self.series, "tokens": sorted(self.tokens), "frobs": self.frobs,
                    "lists": self.lists}

    # Checks ---------------------------------------------------------------------------------------

    def violation(self, kind, method, detail):
        self.violations.append({"kind": kind, "method": method, "detail": detail})

    def read_query(self, request, method_hint=""):
        """(pairs of raw name and raw value, decoded dict) of the query."""
        pairs = []
        for part in request.query.split("&") if request.query else []:
            name, _, value = part.partition("=")
            pairs.append((name, value))
        decoded = {}
        for name, value in pairs:
            decoded[name] = urllib.parse.unquote_to_bytes(value).decode("utf-8", "replace")
        return pairs, decoded

    def check_call(self, request, pairs, params, counted):
        """Records the departures of a REST call; the error code to answer with, or None."""
        method = params.get("method", "")
        if counted:
            earlier = [r for r in self.calls if r is not request]
            if earlier:
                last = earlier[-1]
                if last.end is None:
                    self.violation("spacing", method, "began while %s ran" % self.records[-2]["method"]
                                   if len(self.records) > 1 else "began while another call ran")
                elif request.start - last.end < 950:
                    self.violation("spacing", method, "%d ms after the previous call" % (request.start - last.end))
        names = [name for name, _ in pairs]
        signature_pairs = [(n, v) for n, v in pairs if n != "api_sig"]
        if names.count("api_sig") != 1 or names[-1] != "api_sig":
            self.violation("order", method, "api_sig is not last and alone: %s" % names)
        plain = [n for n, _ in signature_pairs]
        if plain != sorted(plain, key=lambda n: [ord(c) for c in n]):
            self.violation("order", method, "names out of order: %s" % plain)
        for name, raw in signature_pairs:
            value = urllib.parse.unquote_to_bytes(raw)
            if raw != encode_value(value):
                self.violation("encoding", method, "%s=%s" % (name, raw))
        text = self.secret + "".join(n + urllib.parse.unquote_to_bytes(v).decode("utf-8", "replace")
                                     for n, v in sorted(signature_pairs, key=lambda p: [ord(c) for c in p[0]]))
        expected = hashlib.md5(text.encode("utf-8")).hexdigest()
        sent = params.get("api_sig")
        if sent != expected:
            self.violation("signature", method, "api_sig %s, expected %s" % (sent, expected))
        if params.get("api_key") != self.api_key:
            self.violation("key", method, "api_key %s" % params.get("api_key"))
            return 100, "Invalid API Key"
        if sent is None:
            return 97, "Missing signature"
        if sent != expected:
            return 96, "Invalid signature"
        if not hasattr(self, "m_" + method.replace(".", "_")):
            return 112, 'Method "%s" not found' % method
        if method not in NO_TOKEN_METHODS and params.get("auth_token") not in self.tokens:
            return 98, "Login failed / Invalid auth token"
        if method in WRITE_METHODS and params.get("timeline") not in self.timelines:
            return 300, "Timeline invalid or not provided"
        if method in TASK_ID_METHODS:
            series = self.series.get(params.get("taskseries_id", ""))
            if params.get("list_id") not in [entry["id"] for entry in self.lists] or \
                    (series and series["list_id"] != params.get("list_id")):
                return 320, "list_id invalid or not provided"
            if not series:
                return 340, "taskseries_id invalid or not provided"
            if params.get("task_id") not in [task["id"] for task in series["tasks"]]:
                return 341, "task_id invalid or not provided"
        return None

    # Replies -------------------------------------------------------------------------------------

    @staticmethod
    def ok(inner=""):
        return '<?xml version="1.0" encoding="UTF-8"?><rsp stat="ok">%s</rsp>' % inner

    @staticmethod
    def fail(code, message):
        return '<?xml version="1.0" encoding="UTF-8"?><rsp stat="fail"><err code="%d" msg="%s"/></rsp>' % (
            code, attr(message))

    def transaction(self):
        return '<transaction id="%d" undoable="0"/>' % next(self.ids)

    def series_xml(self, series, tasks=None):
        tags = "".join("<tag>%s</tag>" % attr(tag) for tag in series["tags"])
        notes = "".join('<note id="%s" created="%s" modified="%s" title="%s">%s</note>' % (
            note["id"], series["created"], series["modified"], attr(note["title"]), attr(note["text"]))
            for note in series["notes"])
        rrule = '<rrule every="1">%s</rrule>' % attr(series["rrule"]) if series["rrule"] else ""
        tasks_xml = "".join(
            '<task id="%s" due="%s" has_due_time="%s" added="%s" completed="%s" deleted="%s" priority="%s" '
            'postponed="0" estimate=""/>' % (task["id"], task["due"], task["has_due_time"], task["added"],
                                             task["completed"], task["deleted"], task["priority"])
            for task in (series["tasks"] if tasks is None else tasks))
        return ('<taskseries id="%s" created="%s" modified="%s" name="%s" source="api" url="" location_id="">'
                '<tags>%s</tags><participants/><notes>%s</notes>%s%s</taskseries>' % (
                    series["id"], series["created"], series["modified"], attr(series["name"]), tags, notes, rrule,
                    tasks_xml))

    def changed(self, params):
        series = self.series[params["taskseries_id"]]
        series["modified"] = stamp()
        return series

    def task_answer(self, series):
        return self.ok(self.transaction() + '<list id="%s">%s</list>' % (series["list_id"], self.series_xml(series)))

    # Methods ------------------------------------------------------------------------------------

    def m_rtm_auth_getFrob(self, params):
        frob = hashlib.md5(str(next(self.ids)).encode()).hexdigest()[:24]
        self.frobs[frob] = {"granted": False, "token": ""}
        return self.ok("<frob>%s</frob>" % frob)

    def auth_block(self, token):
        return ('<auth><token>%s</token><perms>delete</perms><user id="1" username="tester" fullname="A Tester"/>'
                '</auth>' % token)

    def m_rtm_auth_getToken(self, params):
        entry = self.frobs.get(params.get("frob", ""))
        if not entry or not entry["granted"]:
            return self.fail(101, "Invalid frob - did you authenticate?")
        token = entry["token"]
        del self.frobs[params["frob"]]
        return self.ok(self.auth_block(token))

    def m_rtm_auth_checkToken(self, params):
        return self.ok(self.auth_block(params["auth_token"]))

    def m_rtm_timelines_create(self, params):
        timeline = str(next(self.ids))
        self.timelines.add(timeline)
        return self.ok("<timeline>%s</timeline>" % timeline)

    def m_rtm_lists_getList(self, params):
        lists = "".join('<list id="%s" name="%s" deleted="0" locked="0" archived="0" position="0" smart="0"/>' % (
            entry["id"], attr(entry["name"])) for entry in self.lists)
        return self.ok("<lists>%s</lists>" % lists)

    def m_rtm_tasks_getList(self, params):
        since = read_stamp(params["last_sync"]) if "last_sync" in params else None
        if "last_sync" in params and since is None:
            return self.fail(4050, "last_sync invalid")
        list_id = params.get("list_id")
        if list_id is not None and list_id not in [entry["id"] for entry in self.lists]:
            return self.fail(320, "list_id invalid or not provided")
        out = []
        for entry in self.lists:
            if list_id is not None and entry["id"] != list_id:
                continue
            present, gone = [], []
            for series in self.series.values():
                if series["list_id"] != entry["id"]:
                    continue
                live = [task for task in series["tasks"] if not task["deleted"]]
                dead = [task for task in series["tasks"] if task["deleted"]]
                if live and (since is None or read_stamp(series["modified"]) > since):
                    present.append(self.series_xml(series, live))
                if dead and since is not None:
                    dead = [task for task in dead if (read_stamp(task["deleted"]) or 0) > since]
                    if dead:
                        gone.append('<taskseries id="%s">%s</taskseries>' % (series["id"], "".join(
                            '<task id="%s" deleted="%s"/>' % (task["id"], task["deleted"]) for task in dead)))
            deleted = "<deleted>%s</deleted>" % "".join(gone) if gone else ""
            out.append('<list id="%s">%s%s</list>' % (entry["id"], "".join(present), deleted))
        return self.ok("<tasks>%s</tasks>" % "".join(out))

    def m_rtm_tasks_add(self, params):
        if not params.get("name"):
            return self.fail(4000, "Task name provided is invalid.")
        list_id = params.get("list_id", self.lists[0]["id"] if self.lists else "1")
        if list_id not in [entry["id"] for entry in self.lists]:
            return self.fail(320, "list_id invalid or not provided")
        now = stamp()
        series = {"id": str(next(self.ids)), "list_id": list_id, "name": params["name"], "created": now,
                  "modified": now, "tags": [], "rrule": None, "notes": [],
                  "tasks": [{"id": str(next(self.ids)), "due": "", "has_due_time": "0", "completed": "",
                             "priority": "N", "deleted": "", "added": now}]}
        self.series[series["id"]] = series
        return self.task_answer(series)

    def m_rtm_tasks_setName(self, params):
        series = self.changed(params)
        series["name"] = params.get("name", "")
        return self.task_answer(series)

    def m_rtm_tasks_setDueDate(self, params):
        series = self.changed(params)
        due = params.get("due", "")
        if re.fullmatch(r"\d{4}-\d\d-\d\d", due):
            due += "T00:00:00Z"
        elif re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d", due):
            due += "Z"
        for task in series["tasks"]:
            if task["id"] == params["task_id"]:
                task["due"] = due
                task["has_due_time"] = params.get("has_due_time", "0")
        return self.task_answer(series)

    def m_rtm_tasks_setPriority(self, params):
        series = self.changed(params)
        priority = params.get("priority", "")
        for task in series["tasks"]:
            if task["id"] == params["task_id"]:
                task["priority"] = priority if priority in ("1", "2", "3") else "N"
        return self.task_answer(series)

    def m_rtm_tasks_setRecurrence(self, params):
        rule = repeat_to_rule(params.get("repeat", ""))
        if rule is False:
            return self.fail(4040, "Repeat value invalid")
        series = self.changed(params)
        series["rrule"] = rule
        return self.task_answer(series)

    def m_rtm_tasks_setTags(self, params):
        series = self.changed(params)
        series["tags"] = [tag for tag in params.get("tags", "").split(",") if tag]
        return self.task_answer(series)

    def note_answer(self, note):
        return self.ok(self.transaction() + '<note id="%s" created="%s" modified="%s" title="%s">%s</note>' % (
            note["id"], stamp(), stamp(), attr(note["title"]), attr(note["text"])))

    def m_rtm_tasks_notes_add(self, params):
        series = self.changed(params)
        note = {"id": str(next(self.ids)), "title": params.get("note_title", ""), "text": params.get("note_text", "")}
        series["notes"].append(note)
        return self.note_answer(note)

    def m_rtm_tasks_notes_edit(self, params):
        for series in self.series.values():
            for note in series["notes"]:
                if note["id"] == params.get("note_id"):
                    note["title"] = params.get("note_title", "")
                    note["text"] = params.get("note_text", "")
                    series["modified"] = stamp()
                    return self.note_answer(note)
        return self.fail(350, "note_id invalid or not provided")

    def set_completed(self, params, completed):
        series = self.changed(params)
        for task in series["tasks"]:
            if task["id"] == params["task_id"]:
                task["completed"] = completed
        return self.task_answer(series)

    def m_rtm_tasks_complete(self, params):
        return self.set_completed(params, stamp())

    def m_rtm_tasks_uncomplete(self, params):
        return self.set_completed(params, "")

    def m_rtm_tasks_delete(self, params):
        series = self.changed(params)
        for task in series["tasks"]:
            if task["id"] == params["task_id"]:
                task["deleted"] = stamp()
        return self.task_answer(series)

    # Routes ------------------------------------------------------------------------------------

    def take_fault(self, method):
        for fault in self.faults:
            if fault.get("count", 1) == 0 or fault.get("method", "*") not in ("*", method):
                continue
            if fault.get("count", 1) > 0:
                fault["count"] = fault.get("count", 1) - 1
            return fault
        return None

    def answer_fault(self, fault, request):
        kind = fault.get("kind")
        xml = {"Content-Type": "text/xml; charset=utf-8"}
        if kind == "unavailable":
            return 200, {"Content-Type": "text/html"}, UNAVAILABLE_PAGE
        if kind == "status":
            return fault.get("status", 500), {"Content-Type": "text/html"}, fault.get("body", "")
        if kind == "notxml":
            return 200, {"Content-Type": "text/html"}, "Bad\nthing"
        if kind == "notrsp":
            return 200, xml, "<html><body>Bad\nthing</body></html>"
        if kind == "emptyrsp":
            return 200, xml, '<rsp stat="ok"/>'
        if kind == "fail":
            return 200, xml, self.fail(fault.get("code", 105), fault.get("msg", "Service currently unavailable"))
        if kind == "redirect":
            return 302, {"Location": fault.get("location", MOVED) + "?" + request.query}, ""
        if kind == "hang":
            release = self.state.release
            self.lock.release()
            try:
                release.wait(fault.get("seconds", 120))
            finally:
                self.lock.acquire()
            raise FaultReply()
        raise FaultReply()  # "close"

    def rest(self, request, counted=True):
        with self.lock:
            if counted:
                self.calls.append(request)
            pairs, params = self.read_query(request)
            method = params.get("method", "")
            record = {"method": method, "params": {k: v for k, v in params.items() if k != "api_sig"},
                      "error": None}
            if counted:
                self.records.append(record)
            error = self.check_call(request, pairs, params, counted)
            fault = self.take_fault(method) if counted else None
            if fault:
                try:
                    return self.answer_fault(fault, request)
                except FaultReply:
                    raise ConnectionResetError("fault: %s" % fault.get("kind"))
            if error:
                record["error"] = error[0]
                return 200, {"Content-Type": "text/xml; charset=utf-8"}, self.fail(*error)
            return 200, {"Content-Type": "text/xml; charset=utf-8"}, getattr(self, "m_" + method.replace(".", "_"))(params)

    def auth_page(self, request):
        with self.lock:
            pairs, params = self.read_query(request)
            self.auth_visits.append(params)
            text = "".join(n + v for n, v in sorted(params.items()) if n != "api_sig")
            expected = hashlib.md5((self.secret + text).encode("utf-8")).hexdigest()
            if params.get("api_sig") != expected:
                self.violation("signature", "auth page", "api_sig %s, expected %s" % (params.get("api_sig"), expected))
            if [n for n, _ in pairs] != ["api_key", "frob", "perms", "api_sig"] or params.get("perms") != "delete":
                self.violation("order", "auth page", request.query)
            if params.get("api_key") != self.api_key:
                self.violation("key", "auth page", "api_key %s" % params.get("api_key"))
            entry = self.frobs.get(params.get("frob", ""))
            if not entry or self.deny:
                return 200, {"Content-Type": "text/html"}, "<html><body>Access was not granted.</body></html>"
            entry["granted"] = True
            entry["token"] = hashlib.md5(("token" + str(next(self.ids))).encode()).hexdigest()
            self.tokens.add(entry["token"])
            return 200, {"Content-Type": "text/html"}, "<html><body>Application authorized.</body></html>"


def lines(rows):
    return 200, {"Content-Type": "text/plain; charset=utf-8"}, "".join(
        "\t".join(urllib.parse.quote(str(field), safe="") for field in row) + "\n" for row in rows)


def text_state(service, what):
    with service.lock:
        if what == "calls":
            return lines([record["method"], request.start, request.end if request.end is not None else -1,
                          record["error"] or 0,
                          "&".join("%s=%s" % (k, urllib.parse.quote(v, safe="")) for k, v in record["params"].items())]
                         for request, record in zip(service.calls, service.records))
        if what == "violations":
            return lines([v["kind"], v["method"], v["detail"]] for v in service.violations)
        if what == "visits":
            return lines([urllib.parse.urlencode(visit)] for visit in service.auth_visits)
        return lines([series["id"], series["list_id"], series["name"], ",".join(series["tags"]), series["rrule"] or "",
                      ";".join("%s=%s" % (n["title"], n["text"]) for n in series["notes"]),
                      ";".join("|".join([t["id"], t["due"], t["has_due_time"], t["completed"], t["priority"],
                                         t["deleted"]]) for t in series["tasks"])]
                     for series in service.series.values())


def register(state):
    service = TaskService(state)

    def json_reply(result):
        return 200, {"Content-Type": "application/json"}, json.dumps(result)

    def body(request):
        return json.loads(request.body or b"{}")

    state.add_route("GET", re.escape(REST), lambda request: service.rest(request))
    state.add_route("GET", re.escape(MOVED), lambda request: service.rest(request, counted=False))
    state.add_route("GET", re.escape(AUTH), service.auth_page)
    state.add_route("POST", "/fake-rtm/reset", lambda request: json_reply(service.reset() or {"ok": True}))
    state.add_route("POST", "/fake-rtm/setup", lambda request: json_reply(service.setup(body(request))))
    state.add_route("POST", "/fake-rtm/fault", lambda request: json_reply(service.add_fault(body(request))))
    state.add_route("GET", "/fake-rtm/state", lambda request: json_reply(service.snapshot()))
    state.add_route("GET", "/fake-rtm/(calls|violations|series|visits)",
                    lambda request: text_state(service, request.path.rsplit("/", 1)[1]))

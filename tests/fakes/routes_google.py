"""The calendar service's routes in the fake services, for the tests of the online calendar plug-in.

It speaks the protocol as the plug-in uses it: the account login (ClientLogin), the account's calendar
list, each calendar's event feed (max-results, updated-min, cancelled events since updated-min), and new,
changed and deleted events (POST to the feed, PUT and DELETE to an event's edit address, which ends in
the event's version: a stale version gets 409, an unknown event 404). Its entries carry the addresses of
the real service's form: http:// addresses of the fake's TLS port.

It checks what the plug-in must send exactly as it is (the login form's fields, their order and their
encoding, the form of updated-min, the headers, an entry body that begins with its root element and no
XML declaration, the order of the entry's elements) and records every departure as a violation, which
the tests read and expect to find none of.

Control port (JSON bodies; JSON or text replies):
  POST /google/account     {"email", "password", "calendars": [{"title", "offset": "Z" or "+02:00",
                           "reminder": minutes of the default alarm}]} -> {"token", "calendars": {title: id}}
  POST /google/event       {"calendar": title, "title", "content", "where", "start", "end", "recurrence",
                           "reminders": [{"minutes", "method"}], "status": "canceled", "visibility",
                           "transparency", "extended": {name: value}, "original": {"event", "start"}}
                           -> {"event", "id", "edit"}; an exception also changes its recurring event
  POST /google/change      {"event", fields as above}: a change made at the service (a new version)
  POST /google/delete      {"event"}: deleted at the service (listed as cancelled after updated-min)
  POST /google/session     {"id"}: the event feed and the edit addresses answer 302 until the requests
                           carry "gsessionid=<id>" ({"id": ""} ends it)
  POST /google/redirect    {"on": true}: downloads of the event feed answer 302 to the same feed with
                           "&redirected=1" appended
  POST /google/feed-fault  {"kind": "bad-entry" or "missing-id", "count": 1 (-1 always)}: such an entry
                           goes into the next event feeds
  GET  /google/events      every event as JSON (?title=T: those with that title)
  GET  /google/violations  the violations, one a line
"""
import datetime
import itertools
import json
import re
import secrets
import threading
import time
import urllib.parse
import xml.etree.ElementTree as ElementTree
from xml.sax.saxutils import escape, quoteattr

GD = "http://schemas.google.com/g/2005"
ATOM = "http://www.w3.org/2005/Atom"
USER_AGENT = "Sorvandine-OnlineCalPlugin/1.0"
ENTRY_START = '<entry xmlns="%s" xmlns:gd="%s">' % (ATOM, GD)
LOGIN_FORM = re.compile(r"Email=((?:%[0-9a-f]{2})+)&Passwd=((?:%[0-9a-f]{2})*)"
                        r"&source=Vexmoor-Sorvandine-1\.0&service=cl&accountType=hosted_or_google")
UPDATED_MIN = r"\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.000Z"
FEED_QUERY = re.compile(r"max-results=(\d+)(?:&updated-min=(%s))?(?:&gsessionid=([^&]+))?(&redirected=1)?"
                        % UPDATED_MIN)
EDIT_QUERY = re.compile(r"(?:gsessionid=([^&]+))?")
ENTRY_TIME = re.compile(r"\d{4}-\d{2}-\d{2}(?:T\d{2}:\d{2}:\d{2}\.000Z?)?")
STAMP = re.compile(r"(\d{4}-\d{2}-\d{2})(?:T(\d{2}):(\d{2}):(\d{2})(?:\.\d{3})?(Z|[+-]\d{2}:\d{2})?)?")


def A(name):
    return "{%s}%s" % (ATOM, name)


def G(name):
    return "{%s}%s" % (GD, name)


# The elements of an uploaded entry, in the order they must come.
ENTRY_ORDER = {A("category"): 1, A("title"): 2, A("content"): 3, G("transparency"): 4, G("eventStatus"): 5,
               G("where"): 6, G("recurrence"): 7, G("reminder"): 8, G("when"): 9, G("extendedProperty"): 10,
               G("visibility"): 11, A("id"): 12}


def now_ms():
    return int(time.time() * 1000)


def stamp(ms):
    moment = datetime.datetime.fromtimestamp(ms / 1000, datetime.timezone.utc)
    return moment.strftime("%Y-%m-%dT%H:%M:%S.") + "%03dZ" % (ms % 1000)


def zone_of(offset):
    if offset in (None, "", "Z"):
        return datetime.timezone.utc
    sign = 1 if offset[0] == "+" else -1
    return datetime.timezone(sign * datetime.timedelta(hours=int(offset[1:3]), minutes=int(offset[4:6])))


def render_time(text, offset):
    """A time as the calendar answers it: a date as it is, a date-time in the calendar's offset (one
    without a zone counts as the calendar's wall-clock time)."""
    match = STAMP.fullmatch(text or "")
    if not match or match.group(2) is None:
        return text
    day, hour, minute, second, zone = match.groups()
    moment = datetime.datetime.strptime("%s %s:%s:%s" % (day, hour, minute, second), "%Y-%m-%d %H:%M:%S")
    moment = moment.replace(tzinfo=zone_of(zone if zone else offset)).astimezone(zone_of(offset))
    suffix = "Z" if offset in (None, "", "Z") else offset
    return moment.strftime("%Y-%m-%dT%H:%M:%S.000") + suffix


class Calendar:
    def __init__(self, ident, title, owner, offset, reminder):
        self.id = ident
        self.title = title
        self.owner = owner
        self.offset = offset
        self.reminder = reminder
        self.events = {}


class Event:
    def __init__(self, calendar, ident):
        self.calendar = calendar
        self.id = ident
        self.version = 1
        self.published = now_ms()
        self.updated = self.published
        self.deleted = False
        self.title = None
        self.content = ""
        self.where = ""
        self.start = None
        self.end = None
        self.recurrence = None
        self.reminders = []
        self.status = "confirmed"
        self.visibility = "default"
        self.transparency = "opaque"
        self.extended = []
        self.original = None  # (event id, start)

    def touch(self):
        self.version += 1
        self.updated = max(now_ms(), self.updated + 1)

    def as_json(self, service):
        return {"event": self.id, "calendar": self.calendar.title, "id": service.entry_id(self),
                "edit": service.edit_address(self), "version": self.version, "deleted": self.deleted,
                "title": self.title, "content": self.content, "where": self.where, "start": self.start,
                "end": self.end, "recurrence": self.recurrence, "reminders": self.reminders,
                "status": self.status, "visibility": self.visibility, "transparency": self.transparency,
                "extended": self.extended, "original": self.original}


class Service:
    def __init__(self, state):
        self.state = state
        self.lock = threading.RLock()
        self.reset()

    def reset(self):
        with self.lock:
            self.accounts = {}  # email -> {"password", "token", "calendars": [ids]}
            self.calendars = {}  # id -> Calendar
            self.session = ""
            self.redirect = False
            self.feed_faults = []
            self.violations = []
            self.numbers = itertools.count(1)

    # Addresses as the service writes them: http:// at the fake's TLS port.
    def origin(self, scheme="http"):
        return "%s://127.0.0.1:%d" % (scheme, self.state.ports.get("tls", 0))

    def feed_address(self, calendar):
        return "%s/calendar/feeds/%s/private/full" % (self.origin(), calendar.id)

    def entry_id(self, event):
        return "%s/%s" % (self.feed_address(event.calendar), event.id)

    def edit_address(self, event):
        return "%s/%d" % (self.entry_id(event), event.version)

    def violation(self, request, text):
        with self.lock:
            self.violations.append("%s %s: %s" % (request.method, request.target, text))

    # Checks every request of the plug-in shares.
    def check_common(self, request, authorized=True):
        if request.header("User-Agent") != USER_AGENT:
            self.violation(request, "User-Agent is %r" % request.header("User-Agent"))
        if not authorized:
            if request.header("Authorization") is not None:
                self.violation(request, "the login carries an Authorization header")
            return None
        value = request.header("Authorization") or ""
        if not value.startswith("GoogleLogin auth="):
            self.violation(request, "Authorization is %r" % value)
            return None
        token = value[len("GoogleLogin auth="):]
        for email, account in self.accounts.items():
            if account["token"] == token:
                return email
        return None

    def check_body_headers(self, request, has_body):
        if request.header("Content-Type") != "application/atom+xml":
            self.violation(request, "Content-Type is %r" % request.header("Content-Type"))
        if not has_body and request.body:
            self.violation(request, "a body of %d bytes" % len(request.body))

    def session_redirect(self, request, session):
        """A 302 to the same address with the session id when the request lacks it; None otherwise."""
        if not self.session or session == self.session:
            return None
        query = request.query
        if query and "gsessionid=" in query:
            query = re.sub(r"&?gsessionid=[^&]*", "", query)
        location = self.origin("https") + request.path + "?" + (query + "&" if query else "") + \
            "gsessionid=" + self.session
        return 302, {"Location": location}, "<HTML><BODY>Moved Temporarily</BODY></HTML>"

    # The account login.
    def login(self, request):
        with self.lock:
            self.check_common(request, authorized=False)
            if request.header("Content-Type") != "application/x-www-form-urlencoded":
                self.violation(request, "Content-Type is %r" % request.header("Content-Type"))
            body = request.body.decode("latin-1")
            match = LOGIN_FORM.fullmatch(body)
            if not match:
                self.violation(request, "the login form is %r" % body)
                return 403, {}, "Error=BadAuthentication\n"
            email = urllib.parse.unquote(match.group(1))
            password = urllib.parse.unquote(match.group(2))
            account = self.accounts.get(email)
            if not account or account["password"] != password:
                return 403, {}, "Error=BadAuthentication\n"
            return 200, {}, "SID=%s\nLSID=%s\nAuth=%s\n" % ("sid-" + account["token"][-6:], "lsid-" +
                                                             account["token"][-6:], account["token"])

    def calendar_list(self, request, match):
        with self.lock:
            email = self.check_common(request)
            asked = urllib.parse.unquote(match.group(1))
            if email is None or email != asked:
                return 401, {}, "<HTML><BODY>Token invalid</BODY></HTML>"
            entries = []
            for ident in self.accounts[email]["calendars"]:
                calendar = self.calendars[ident]
                entries.append("<entry><id>%s</id><title type='text'>%s</title>"
                               "<link rel='alternate' type='application/atom+xml' href=%s/>"
                               "<link rel='self' type='application/atom+xml' href=%s/></entry>"
                               % (escape(self.origin() + "/calendar/feeds/" + email + "/" + ident),
                                  escape(calendar.title), quoteattr(self.feed_address(calendar)),
                                  quoteattr(self.origin() + "/calendar/feeds/" + email + "/" + ident)))
            return 200, {"Content-Type": "application/atom+xml"}, self.feed(email, "".join(entries))

    def feed(self, title, entries):
        return ("<?xml version='1.0' encoding='UTF-8'?><feed xmlns='%s' xmlns:gd='%s' "
                "xmlns:openSearch='http://a9.com/-/spec/opensearchrss/1.0/'><id>%s</id><updated>%s</updated>"
                "<title type='text'>%s</title>%s</feed>" % (ATOM, GD, escape(self.origin()), stamp(now_ms()),
                                                            escape(title), entries))

    def own_calendar(self, request, ident):
        email = self.check_common(request)
        calendar = self.calendars.get(ident)
        if email is None or calendar is None or calendar.owner != email:
            return None
        return calendar

    # The event feed.
    def events_feed(self, request, match):
        with self.lock:
            calendar = self.own_calendar(request, match.group(1))
            if request.header("Content-Type") is not None:
                self.violation(request, "a download carries Content-Type %r" % request.header("Content-Type"))
            query = FEED_QUERY.fullmatch(request.query)
            if not query:
                self.violation(request, "the feed's query is %r" % request.query)
                return 400, {}, "Bad query"
            limit, updated_min, session, redirected = query.groups()
            if limit != "100000":
                self.violation(request, "max-results is %s" % limit)
            if calendar is None:
                return 401, {}, "<HTML><BODY>Token invalid</BODY></HTML>"
            moved = self.session_redirect(request, session)
            if moved:
                return moved
            if self.redirect and not redirected:
                return 302, {"Location": self.origin("https") + request.target + "&redirected=1"}, "Moved"
            if session and session != self.session:
                self.violation(request, "gsessionid %s was never given" % session)
            since = None
            if updated_min:
                since = int(datetime.datetime.strptime(updated_min, "%Y-%m-%dT%H:%M:%S.000Z").replace(
                    tzinfo=datetime.timezone.utc).timestamp() * 1000)
            listed = [e for e in calendar.events.values()
                      if (since is None and not e.deleted) or (since is not None and e.updated >= since)]
            listed.sort(key=lambda e: e.published)
            entries = [self.entry(e) for e in listed[:int(limit)]]
            for fault in self.feed_faults:
                if fault["count"] == 0:
                    continue
                fault["count"] -= 1
                if fault["kind"] == "bad-entry":
                    entries.insert(0, "<entry><id>%s/broken</id><title type='text'>Broken & unescaped</title>"
                                      "</entry>" % escape(self.feed_address(calendar)))
                else:
                    entries.insert(0, "<entry><title type='text'>Without an id</title><gd:when "
                                      "startTime='2024-01-01' endTime='2024-01-02'/></entry>")
            return 200, {"Content-Type": "application/atom+xml"}, self.feed(calendar.title, "".join(entries))

    def entry(self, event, standalone=False):
        calendar = event.calendar
        parts = ["<entry xmlns='%s' xmlns:gd='%s'>" % (ATOM, GD) if standalone else "<entry>",
                 "<id>%s</id>" % escape(self.entry_id(event)),
                 "<published>%s</published><updated>%s</updated>" % (stamp(event.published), stamp(event.updated)),
                 "<category scheme='%s#kind' term='%s#event'/>" % (GD, GD)]
        if event.title is not None:
            parts.append("<title type='text'>%s</title>" % escape(event.title))
        parts.append("<content type='text'>%s</content>" % escape(event.content or ""))
        parts.append("<link rel='alternate' type='text/html' href=%s/>" % quoteattr(
            self.origin() + "/calendar/event?eid=" + event.id))
        parts.append("<link rel='self' type='application/atom+xml' href=%s/>" % quoteattr(self.entry_id(event)))
        parts.append("<link rel='edit' type='application/atom+xml' href=%s/>" % quoteattr(self.edit_address(event)))
        parts.append("<author><name>%s</name><email>%s</email></author>" % (escape(calendar.title),
                                                                         escape(calendar.owner)))
        status = "canceled" if event.deleted else event.status
        parts.append("<gd:eventStatus value='%s#event.%s'/>" % (GD, status))
        parts.append("<gd:where valueString=%s/>" % quoteattr(event.where or ""))
        parts.append("<gd:transparency value='%s#event.%s'/>" % (GD, event.transparency))
        parts.append("<gd:visibility value='%s#event.%s'/>" % (GD, event.visibility))
        if event.original:
            master = calendar.events.get(event.original[0])
            href = self.entry_id(master) if master else self.feed_address(calendar) + "/" + event.original[0]
            parts.append("<gd:originalEvent id='%s' href=%s><gd:when startTime=%s/></gd:originalEvent>"
                         % (event.original[0], quoteattr(href), quoteattr(render_time(event.original[1],
                                                                                      calendar.offset))))
        reminders = "".join("<gd:reminder minutes='%d' method='%s'/>" % (r["minutes"], r.get("method", "alert"))
                            for r in event.reminders)
        if event.recurrence is not None:
            parts.append("<gd:recurrence>%s</gd:recurrence>" % escape(self.recurrence_with_zones(event.recurrence)))
            parts.append(reminders)
        else:
            parts.append("<gd:when startTime=%s endTime=%s>%s</gd:when>" % (
                quoteattr(render_time(event.start, calendar.offset)),
                quoteattr(render_time(event.end, calendar.offset)), reminders))
        for name, value in event.extended:
            parts.append("<gd:extendedProperty name=%s value=%s/>" % (quoteattr(name), quoteattr(value)))
        parts.append("</entry>")
        return "".join(parts)

    @staticmethod
    def recurrence_with_zones(text):
        """The rules, and (as the service adds them) a block for each zone their start names."""
        lines = [line for line in text.replace("\r\n", "\n").split("\n") if line]
        zones = sorted(set(re.findall(r";TZID=([^:;]+)", "\n".join(lines))))
        for zone in zones:
            lines += ["BEGIN:VTIMEZONE", "TZID:" + zone, "X-LIC-LOCATION:" + zone, "BEGIN:STANDARD",
                      "TZOFFSETFROM:+0000", "TZOFFSETTO:+0000", "TZNAME:" + zone, "DTSTART:19700101T000000",
                      "END:STANDARD", "END:VTIMEZONE"]
        return "\n".join(lines) + "\n"

    # Uploads.
    def read_entry(self, request):
        """The uploaded entry's fields, or None; every departure from the entry's fixed form is recorded."""
        body = request.body.decode("utf-8", "replace")
        if not body.startswith(ENTRY_START):
            self.violation(request, "the body begins %r" % body[:80])
        try:
            root = ElementTree.fromstring(request.body)
        except ElementTree.ParseError as error:
            self.violation(request, "the entry does not parse: %s" % error)
            return None
        if root.tag != A("entry"):
            self.violation(request, "the root is %s" % root.tag)
            return None
        fields = {"title": None, "content": None, "where": "", "recurrence": None, "reminders": [], "start": None,
                  "end": None, "extended": [], "visibility": "default", "transparency": None, "id": None}
        last = 0
        for child in root:
            rank = ENTRY_ORDER.get(child.tag)
            if rank is None:
                self.violation(request, "an element %s" % child.tag)
                continue
            if rank < last or (rank == last and child.tag not in (G("extendedProperty"),)):
                self.violation(request, "%s out of order" % child.tag)
            last = rank
            if child.tag == A("category"):
                if child.attrib != {"scheme": GD + "#kind", "term": GD + "#event"}:
                    self.violation(request, "category %r" % child.attrib)
            elif child.tag == A("title"):
                fields["title"] = child.text or ""
                if child.attrib != {"type": "text"}:
                    self.violation(request, "title %r" % child.attrib)
            elif child.tag == A("content"):
                fields["content"] = child.text or ""
                if child.attrib != {"type": "text"}:
                    self.violation(request, "content %r" % child.attrib)
            elif child.tag == G("transparency"):
                value = child.get("value", "")
                if value not in (GD + "#event.opaque", GD + "#event.transparent"):
                    self.violation(request, "transparency %r" % value)
                fields["transparency"] = value.rsplit(".", 1)[-1]
            elif child.tag == G("eventStatus"):
                if child.get("value") != GD + "#event.confirmed":
                    self.violation(request, "eventStatus %r" % child.get("value"))
            elif child.tag == G("where"):
                fields["where"] = child.get("valueString", "")
            elif child.tag == G("recurrence"):
                fields["recurrence"] = child.text or ""
            elif child.tag == G("reminder"):
                if fields["recurrence"] is None:
                    self.violation(request, "a reminder beside gd:when")
                fields["reminders"].append(self.read_reminder(request, child))
            elif child.tag == G("when"):
                for name in ("startTime", "endTime"):
                    if not ENTRY_TIME.fullmatch(child.get(name, "")):
                        self.violation(request, "%s %r" % (name, child.get(name)))
                fields["start"], fields["end"] = child.get("startTime"), child.get("endTime")
                for reminder in child:
                    if reminder.tag != G("reminder"):
                        self.violation(request, "an element %s in gd:when" % reminder.tag)
                        continue
                    fields["reminders"].append(self.read_reminder(request, reminder))
            elif child.tag == G("extendedProperty"):
                if list(child.attrib) != ["name", "value"]:
                    self.violation(request, "extendedProperty %r" % child.attrib)
                fields["extended"].append([child.get("name", ""), child.get("value", "")])
            elif child.tag == G("visibility"):
                value = child.get("value", "")
                if value not in (GD + "#event.private", GD + "#event.public"):
                    self.violation(request, "visibility %r" % value)
                fields["visibility"] = value.rsplit(".", 1)[-1]
            elif child.tag == A("id"):
                fields["id"] = child.text or ""
        if fields["content"] is None or fields["transparency"] is None:
            self.violation(request, "content or gd:transparency missing")
        if (fields["recurrence"] is None) == (fields["start"] is None):
            self.violation(request, "not exactly one of gd:recurrence and gd:when")
        if not fields["extended"] or not fields["extended"][0][0].endswith("/schemas/2007#categ"):
            self.violation(request, "the categories' extended property does not come first")
        return fields

    def read_reminder(self, request, element):
        """minutes, or the calendar's default for an empty reminder; the service's method is an alert."""
        if element.attrib and list(element.attrib) != ["minutes"]:
            self.violation(request, "reminder %r" % element.attrib)
        if not element.attrib:
            return {"default": True}
        try:
            return {"minutes": int(element.get("minutes")), "method": "alert"}
        except ValueError:
            self.violation(request, "reminder minutes %r" % element.get("minutes"))
            return {"minutes": 0, "method": "alert"}

    def store(self, event, fields):
        for name in ("title", "content", "where", "start", "end", "extended", "visibility", "transparency"):
            setattr(event, name, fields[name])
        # Kept unfolded, as the service answers it.
        event.recurrence = fields["recurrence"].replace("\r\n ", "").replace("\n ", "") \
            if fields["recurrence"] is not None else None
        event.reminders = []
        for reminder in fields["reminders"]:
            if reminder.get("default"):
                event.reminders.append({"minutes": event.calendar.reminder, "method": "alert"})
            else:
                event.reminders.append(reminder)
        event.status = "confirmed"

    def new_event(self, request, match):
        with self.lock:
            calendar = self.own_calendar(request, match.group(1))
            self.check_body_headers(request, True)
            query = EDIT_QUERY.fullmatch(request.query)
            if not query:
                self.violation(request, "the query is %r" % request.query)
            if calendar is None:
                return 401, {}, "<HTML><BODY>Token invalid</BODY></HTML>"
            moved = self.session_redirect(request, query.group(1) if query else None)
            if moved:
                return moved
            fields = self.read_entry(request)
            if fields is None:
                return 400, {}, "<errors><error><code>InvalidEntry</code></error></errors>"
            event = Event(calendar, "ev%d" % next(self.numbers))
            self.store(event, fields)
            calendar.events[event.id] = event
            return 201, {"Content-Type": "application/atom+xml"}, \
                "<?xml version='1.0' encoding='UTF-8'?>" + self.entry(event, standalone=True)

    def edited_event(self, request, match):
        """The event of an edit address and the reply for a request that may not go on (or None)."""
        calendar = self.own_calendar(request, match.group(1))
        self.check_body_headers(request, request.method == "PUT")
        query = EDIT_QUERY.fullmatch(request.query)
        if not query:
            self.violation(request, "the query is %r" % request.query)
        if calendar is None:
            return None, (401, {}, "<HTML><BODY>Token invalid</BODY></HTML>")
        moved = self.session_redirect(request, query.group(1) if query else None)
        if moved:
            return None, moved
        event = calendar.events.get(match.group(2))
        if event is None or event.deleted:
            return None, (404, {}, "<errors><error><code>NotFound</code></error></errors>")
        if int(match.group(3)) != event.version:
            return None, (409, {}, "<errors><error><code>VersionConflict</code><internalReason>Version "
                                   "%s is not %d</internalReason></error></errors>" % (match.group(3), event.version))
        return event, None

    def change_event(self, request, match):
        with self.lock:
            event, refused = self.edited_event(request, match)
            if refused:
                return refused
            fields = self.read_entry(request)
            if fields is None:
                return 400, {}, "<errors><error><code>InvalidEntry</code></error></errors>"
            if fields["id"] is not None and fields["id"] != self.entry_id(event):
                self.violation(request, "the entry's id %r is not its own" % fields["id"])
            self.store(event, fields)
            event.touch()
            return 200, {"Content-Type": "application/atom+xml"}, \
                "<?xml version='1.0' encoding='UTF-8'?>" + self.entry(event, standalone=True)

    def delete_event(self, request, match):
        with self.lock:
            event, refused = self.edited_event(request, match)
            if refused:
                return refused
            event.deleted = True
            event.touch()
            return 200, {}, ""

    # Control requests.
    def control_account(self, data):
        with self.lock:
            account = {"password": data.get("password", ""), "token": "DQAAA" + secrets.token_hex(12),
                       "calendars": []}
            self.accounts[data["email"]] = account
            made = {}
            for spec in data.get("calendars", []):
                ident = "cal-%d%%40group.calendar.test" % next(self.numbers)
                self.calendars[ident] = Calendar(ident, spec["title"], data["email"], spec.get("offset", "Z"),
                                                 spec.get("reminder", 10))
                account["calendars"].append(ident)
                made[spec["title"]] = ident
            return 200, json.dumps({"token": account["token"], "calendars": made})

    def find_calendar(self, title):
        for calendar in self.calendars.values():
            if calendar.title == title:
                return calendar
        return None

    def find_event(self, ident):
        for calendar in self.calendars.values():
            if ident in calendar.events:
                return calendar.events[ident]
        return None

    @staticmethod
    def apply(event, data):
        for name in ("title", "content", "where", "start", "end", "recurrence", "reminders", "status", "visibility",
                     "transparency"):
            if name in data:
                setattr(event, name, data[name])
        if "extended" in data:
            event.extended = [[name, value] for name, value in data["extended"].items()]

    def control_event(self, data):
        with self.lock:
            calendar = self.find_calendar(data["calendar"])
            if calendar is None:
                return 404, "no calendar %s\n" % data["calendar"]
            event = Event(calendar, "ev%d" % next(self.numbers))
            self.apply(event, data)
            if "original" in data:
                event.original = (data["original"]["event"], data["original"]["start"])
                master = calendar.events.get(event.original[0])
                if master:
                    master.touch()
            calendar.events[event.id] = event
            return 200, json.dumps({"event": event.id, "id": self.entry_id(event), "edit": self.edit_address(event)})

    def control_change(self, data):
        with self.lock:
            event = self.find_event(data["event"])
            if event is None:
                return 404, "no event\n"
            self.apply(event, data)
            event.touch()
            return 200, json.dumps({"edit": self.edit_address(event)})

    def control_delete(self, data):
        with self.lock:
            event = self.find_event(data["event"])
            if event is None:
                return 404, "no event\n"
            event.deleted = True
            event.touch()
            return 200, "ok\n"

    def control_session(self, data):
        with self.lock:
            self.session = data.get("id", "")
            return 200, "ok\n"

    def control_redirect(self, data):
        with self.lock:
            self.redirect = bool(data.get("on", True))
            return 200, "ok\n"

    def control_feed_fault(self, data):
        with self.lock:
            self.feed_faults.append({"kind": data["kind"], "count": data.get("count", 1)})
            return 200, "ok\n"

    def control_events(self, data):
        with self.lock:
            events = [e.as_json(self) for c in self.calendars.values() for e in c.events.values()
                      if "title" not in data or e.title == data["title"]]
            return 200, json.dumps(events)

    def control_violations(self, data):
        with self.lock:
            return 200, "".join(v.replace("\n", "\\n") + "\n" for v in self.violations)


def register(state):
    service = Service(state)
    state.on_reset(service.reset)
    feed = r"/calendar/feeds/([^/]+)/private/full"
    state.add_route("POST", r"/accounts/ClientLogin", service.login)
    state.add_route("GET", r"/calendar/feeds/([^/]+)", lambda r: service.calendar_list(r, re.fullmatch(
        r"/calendar/feeds/([^/]+)", r.path)))
    state.add_route("GET", feed, lambda r: service.events_feed(r, re.fullmatch(feed, r.path)))
    state.add_route("POST", feed, lambda r: service.new_event(r, re.fullmatch(feed, r.path)))
    edit = feed + r"/([^/]+)/(\d+)"
    state.add_route("PUT", edit, lambda r: service.change_event(r, re.fullmatch(edit, r.path)))
    state.add_route("DELETE", edit, lambda r: service.delete_event(r, re.fullmatch(edit, r.path)))
    for method, path, handler in (("POST", "/google/account", service.control_account),
                                  ("POST", "/google/event", service.control_event),
                                  ("POST", "/google/change", service.control_change),
                                  ("POST", "/google/delete", service.control_delete),
                                  ("POST", "/google/session", service.control_session),
                                  ("POST", "/google/redirect", service.control_redirect),
                                  ("POST", "/google/feed-fault", service.control_feed_fault),
                                  ("GET", "/google/events", service.control_events),
                                  ("GET", "/google/violations", service.control_violations)):
        state.add_control(method, path, handler)

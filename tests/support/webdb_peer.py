#!/usr/bin/env python3
"""HTTP peer of the web database back-end for the tests, on 127.0.0.1 only.

Serves connect.php, disconnect.php, begintrans.php, committrans.php, rollbacktrans.php,
execsql.php and open.php below any path. Statements run for real against an SQLite database
(a file given as the first argument, or in memory): the SQL text comes from <sql>, blobs from
<params> (Base64 without padding, bound by name), <trans> says whether the statement belongs to the
open transaction. Replies follow the protocol: "true", "invalid", the new row id of an insert,
or a rows document. As on a MySQL server, information_schema.tables lists the tables and views.

Control endpoints for the tests (never recorded):
  POST /_control/reply?script=NAME&status=N[&delay_ms=D][&header=K:V]  field "data" = reply body
       (the script then answers that way until reset; status 0 closes the connection without
       any answer)
  GET  /_control/log      every recorded request as JSON, each with the start of its reply (and
                          the database's error where a statement failed)
  GET  /_control/reset    forget replies and the log (the database stays)
Prints the port on the first line of stdout when ready.
"""
import base64
import email.parser
import email.policy
import json
import sqlite3
import sys
import threading
import time
import urllib.parse
import xml.etree.ElementTree as ET
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

LOCK = threading.Lock()
LOG = []
REPLIES = {}
STATE = {"next_trans": 100, "trans": None}
DB = sqlite3.connect(sys.argv[1] if len(sys.argv) > 1 else ":memory:",
                     check_same_thread=False, isolation_level=None)
DB.execute("ATTACH ':memory:' AS information_schema")
DB.execute("CREATE TABLE information_schema.tables "
           "(table_schema TEXT, table_name TEXT COLLATE NOCASE)")


def b64decode(text):
    text = "".join(text.split())
    return base64.b64decode(text + "=" * (-len(text) % 4))


def b64encode(data):
    return base64.b64encode(data).decode("ascii").rstrip("=")


def parse_form(content_type, body):
    msg = email.parser.BytesParser(policy=email.policy.compat32).parsebytes(
        b"Content-Type: " + content_type.encode("latin-1") + b"\r\n\r\n" + body)
    fields = []
    for part in (msg.get_payload() if msg.is_multipart() else []):
        fields.append({
            "name": part.get_param("name", header="content-disposition"),
            "content_type": part.get("Content-Type", ""),
            "transfer": part.get("Content-Transfer-Encoding", ""),
            "data": part.get_payload(decode=True).decode("utf-8", "replace"),
        })
    return fields


def run_statement(doc, want_rows, entry):
    root = ET.fromstring(doc)
    sql = root.findtext("sql") or ""
    trans = int(root.findtext("trans") or "-1")
    params = {child.tag: b64decode(child.text or "") for child in root.find("params")}
    if trans != -1 and trans != STATE["trans"]:
        return "invalid"
    try:
        if "information_schema" in sql.lower():
            DB.execute("DELETE FROM information_schema.tables")
            DB.execute("INSERT INTO information_schema.tables SELECT 'main', name "
                       "FROM main.sqlite_master WHERE type IN ('table', 'view')")
        cur = DB.execute(sql, params)
    except sqlite3.Error as error:
        entry["error"] = str(error)
        return "invalid"
    if want_rows:
        rows = ET.Element("rows")
        names = [d[0].lower() for d in (cur.description or [])]
        for values in cur.fetchall():
            row = ET.SubElement(rows, "row")
            for name, value in zip(names, values):
                field = ET.SubElement(row, name)
                if isinstance(value, bytes):
                    field.set("base64", "1")
                    field.text = b64encode(value)
                elif value is not None:
                    field.text = str(value)
        # A raw CR would reach the reader as LF.
        text = ET.tostring(rows, encoding="unicode").replace("\r", "&#13;")
        return "<?xml version='1.0' encoding='utf-8'?>" + text
    if sql.lstrip().upper().startswith("INSERT"):
        return str(cur.lastrowid)
    return "true"


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def reply(self, status, body, headers=()):
        data = body.encode("utf-8") if isinstance(body, str) else body
        self.send_response(status)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        for key, value in headers:
            self.send_header(key, value)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        self.handle_any(b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.handle_any(self.rfile.read(length))

    def handle_any(self, body):
        try:
            self.handle_request(body)
        except Exception:  # a fault of the peer shows up in the test's failure, not as a hang
            import traceback
            self.reply(500, traceback.format_exc())

    def handle_request(self, body):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        fields = parse_form(self.headers.get("Content-Type", ""), body) if body else []
        if url.path.startswith("/_control/"):
            return self.control(url.path[len("/_control/"):], query, fields)
        script = url.path.rsplit("/", 1)[-1]
        entry = {"method": self.command, "path": self.path, "script": script,
                 "query": {k: v[0] for k, v in query.items()},
                 "cookie": self.headers.get("Cookie", ""), "fields": fields}
        with LOCK:
            LOG.append(entry)
            scripted = REPLIES.get(script)
        if scripted:
            time.sleep(scripted["delay_ms"] / 1000.0)
            if scripted["status"] == 0:  # the connection drops before any answer
                self.close_connection = True
                return None
            return self.reply(scripted["status"], scripted["body"], scripted["headers"])
        with LOCK:
            status, text, headers = self.serve(script, query, fields, entry)
            entry["reply"] = text[:200]
        self.reply(status, text, headers)

    def serve(self, script, query, fields, entry):
        if script == "connect.php":
            ok = query.get("email", [""])[0] != "" and query.get("password", [""])[0] != ""
            return 200, "true" if ok else "false", [("Set-Cookie", "session=s42; Path=/")]
        if script == "disconnect.php":
            return 200, "true", []
        if script == "begintrans.php":
            if STATE["trans"] is not None:
                return 200, "invalid", []
            STATE["next_trans"] += 1
            STATE["trans"] = STATE["next_trans"]
            DB.execute("BEGIN")
            return 200, str(STATE["trans"]), []
        if script in ("committrans.php", "rollbacktrans.php"):
            if STATE["trans"] is None or query.get("transid", [""])[0] != str(STATE["trans"]):
                return 200, "invalid", []
            DB.execute("COMMIT" if script == "committrans.php" else "ROLLBACK")
            STATE["trans"] = None
            return 200, "true", []
        if script in ("execsql.php", "open.php"):
            data = next((f["data"] for f in fields if f["name"] == "data"), None)
            if data is None:
                return 200, "invalid", []
            return 200, run_statement(data, script == "open.php", entry), []
        return 404, "not found", []

    def control(self, command, query, fields):
        with LOCK:
            if command == "reply":
                headers = [tuple(h.split(":", 1)) for h in query.get("header", [])]
                REPLIES[query["script"][0]] = {
                    "status": int(query.get("status", ["200"])[0]),
                    "delay_ms": int(query.get("delay_ms", ["0"])[0]),
                    "headers": headers,
                    "body": next((f["data"] for f in fields if f["name"] == "data"), ""),
                }
                return self.reply(200, "ok")
            if command == "log":
                return self.reply(200, json.dumps(LOG))
            if command == "reset":
                LOG.clear()
                REPLIES.clear()
                if STATE["trans"] is not None:
                    DB.execute("ROLLBACK")
                    STATE["trans"] = None
                return self.reply(200, "ok")
        return self.reply(404, "unknown control")


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

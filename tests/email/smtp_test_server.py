#!/usr/bin/env python3
"""An SMTP server on the loopback interface for the e-mail tests.

It listens on 127.0.0.1 on a free port, optionally asks for a login (AUTH PLAIN and LOGIN, or only
the mechanisms named), optionally offers STARTTLS with a given certificate, and optionally
refuses EHLO as a server of the old kind does, taking only HELO. Every message it
accepts is written to the output folder as messageN.eml (the raw message) and messageN.json (what
the tests check: envelope, headers, plain-text body, attachments); the attachments are written as
messageN-attachmentK files. When it is ready it prints "READY <port>" on its own line; it stops
when its standard input is closed.
"""
import argparse
import json
import os
import socket
import ssl
import sys
import threading
from email import policy
from email.parser import BytesParser

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class HeloOnlySMTP(SMTP):
    """A server that knows no SMTP extensions: EHLO is an unknown command to it."""

    async def smtp_EHLO(self, hostname):
        await self.push("502 5.5.1 Command not implemented")


class HeloOnlyController(Controller):
    def factory(self):
        return HeloOnlySMTP(self.handler, **self.SMTP_kwargs)


class SavingHandler:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0
        self.lock = threading.Lock()

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            self.count += 1
            number = self.count
        base = os.path.join(self.folder, "message%d" % number)
        raw = envelope.original_content or envelope.content
        with open(base + ".eml", "wb") as f:
            f.write(raw)
        message = BytesParser(policy=policy.default).parsebytes(raw)
        body = message.get_body(preferencelist=("plain",))
        attachments = []
        for index, part in enumerate(message.iter_attachments(), start=1):
            path = "%s-attachment%d" % (base, index)
            with open(path, "wb") as f:
                f.write(part.get_payload(decode=True) or b"")
            attachments.append({"filename": part.get_filename() or "",
                                "contentType": part.get_content_type(),
                                "file": path})
        summary = {
            "mailFrom": envelope.mail_from,
            "recipients": list(envelope.rcpt_tos),
            "encrypted": session.ssl is not None,
            "authenticated": bool(session.authenticated),
            "greeting": "EHLO" if session.extended_smtp else "HELO",
            "headers": [[name, str(value)] for name, value in message.items()],
            "body": body.get_content() if body is not None else None,
            "attachments": attachments,
        }
        # Written under another name first, so a reader never sees half a summary.
        with open(base + ".json.part", "w", encoding="utf-8") as f:
            json.dump(summary, f)
        os.replace(base + ".json.part", base + ".json")
        return "250 Message accepted for delivery"


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--mechanisms", default="PLAIN,LOGIN")
    parser.add_argument("--certificate")
    parser.add_argument("--key")
    parser.add_argument("--refuse-ehlo", action="store_true")
    args = parser.parse_args()

    parameters = {}
    if args.user is not None:
        def authenticator(server, session, envelope, mechanism, auth_data):
            accepted = (isinstance(auth_data, LoginPassword)
                        and auth_data.login == args.user.encode()
                        and auth_data.password == (args.password or "").encode())
            return AuthResult(success=accepted, handled=False)
        offered = {m.strip().upper() for m in args.mechanisms.split(",") if m.strip()}
        parameters.update(authenticator=authenticator, auth_required=True, auth_require_tls=False,
                          auth_exclude_mechanism=[m for m in ("PLAIN", "LOGIN") if m not in offered])
    if args.certificate:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.certificate, args.key)
        parameters.update(tls_context=context)

    handler = SavingHandler(args.folder)
    controller = None
    for _ in range(20):
        port = free_port()
        kind = HeloOnlyController if args.refuse_ehlo else Controller
        candidate = kind(handler, hostname="127.0.0.1", port=port, **parameters)
        try:
            candidate.start()
        except (OSError, RuntimeError):
            continue
        controller = candidate
        break
    if controller is None:
        print("NO PORT", flush=True)
        return 1

    print("READY %d" % port, flush=True)
    sys.stdin.read()
    controller.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""A SOAP client of the data service built from its WSDL alone (Python's own
library, no SOAP package): the address, each operation's SOAP action and the
order of its request fields come from the description. Only the port is given,
since a test's service listens on a port of its own.

    wsdlclient.py WSDL PORT    (the account in QMX_ACCOUNT, QMX_ACCOUNT_PASSWORD,
                                the pass phrase in QMX_PASSPHRASE, a user in
                                QMX_LOGIN and QMX_LOGIN_PASSWORD)

Prints one line per call: the operation, then "ok" and the result's text, or
"fault" and the fault's reason; "wsdl" lines say what the description gave.
A sign-in's session header is sent back on the calls after it.
"""

import base64
import http.client
import os
import sys
import urllib.parse
import xml.etree.ElementTree as ET

WSDL = "http://schemas.xmlsoap.org/wsdl/"
SOAP12_BINDING = "http://schemas.xmlsoap.org/wsdl/soap12/"
XSD = "http://www.w3.org/2001/XMLSchema"
ENVELOPE = "http://www.w3.org/2003/05/soap-envelope"


class Description:
    def __init__(self, path):
        root = ET.parse(path).getroot()
        self.namespace = root.get("targetNamespace")
        self.address = root.find(f"{{{WSDL}}}service/{{{WSDL}}}port/{{{SOAP12_BINDING}}}address").get("location")
        self.actions = {}
        for op in root.findall(f"{{{WSDL}}}binding/{{{WSDL}}}operation"):
            self.actions[op.get("name")] = op.find(f"{{{SOAP12_BINDING}}}operation").get("soapAction")
        self.fields = {}
        for schema in root.iter(f"{{{XSD}}}schema"):
            if schema.get("targetNamespace") != self.namespace:
                continue
            for complex_type in schema.findall(f"{{{XSD}}}complexType"):
                sequence = complex_type.find(f"{{{XSD}}}sequence")
                if sequence is not None:
                    self.fields[complex_type.get("name")] = [
                        (e.get("name"), e.get("type"), e.get("minOccurs") != "0")
                        for e in sequence.findall(f"{{{XSD}}}element")
                    ]


SESSION_HEADER = "X-Quillmere-Session"
session = {}


def scrambled(text, pass_phrase):
    """The content of a credential or query: each character XOR the pass
    phrase's, one byte each (0 where the result leaves ISO-8859-1)."""
    out = bytearray()
    for i, c in enumerate(text):
        b = (ord(c) if ord(c) < 256 else 0) ^ (ord(pass_phrase[i % len(pass_phrase)]) & 0xFF)
        out.append(b if b < 0x80 else 0)
    return bytes(out)


def call(description, port, operation, values):
    """The operation's result element, or raises RuntimeError with the fault."""
    ET.register_namespace("SOAP-ENV", ENVELOPE)
    ET.register_namespace("qm", description.namespace)
    envelope = ET.Element(f"{{{ENVELOPE}}}Envelope")
    body = ET.SubElement(envelope, f"{{{ENVELOPE}}}Body")
    request = ET.SubElement(body, f"{{{description.namespace}}}{operation}")
    for name, kind, required in description.fields[operation]:
        if name in values:
            value = values[name]
        elif required:
            value = "0"  # a number the request carries always
        else:
            continue
        if kind == "xsd:base64Binary":
            value = base64.b64encode(value).decode("ascii")
        ET.SubElement(request, f"{{{description.namespace}}}{name}").text = str(value)
    data = b'<?xml version="1.0" encoding="UTF-8"?>\n' + ET.tostring(envelope)
    address = urllib.parse.urlsplit(description.address)
    action = description.actions[operation]
    connection = http.client.HTTPConnection(address.hostname, port, timeout=60)
    headers = {"Content-Type": f'application/soap+xml; charset=utf-8; action="{action}"'}
    if "token" in session:
        headers[SESSION_HEADER] = session["token"]
    connection.request("POST", address.path, body=data, headers=headers)
    reply = connection.getresponse()
    if reply.getheader(SESSION_HEADER):
        session["token"] = reply.getheader(SESSION_HEADER)
    answer = ET.fromstring(reply.read())
    connection.close()
    reply_body = answer.find(f"{{{ENVELOPE}}}Body")
    fault = reply_body.find(f"{{{ENVELOPE}}}Fault")
    if fault is not None:
        raise RuntimeError(fault.findtext(f"{{{ENVELOPE}}}Reason/{{{ENVELOPE}}}Text"))
    return reply_body.find(f"{{{description.namespace}}}{operation}Response")


def text_of(element, namespace):
    if element is None:
        return ""
    return ",".join((e.text or "") for e in element.iter() if len(e) == 0)


def main():
    description = Description(sys.argv[1])
    port = int(sys.argv[2])
    print("wsdl address", description.address)
    print("wsdl actions", len(description.actions))
    account = {"UserName": os.environ["QMX_ACCOUNT"], "Password": os.environ["QMX_ACCOUNT_PASSWORD"]}
    credentials = "\t".join([os.environ["QMX_ACCOUNT"], os.environ["QMX_ACCOUNT_PASSWORD"], os.environ["QMX_LOGIN"],
                             os.environ["QMX_LOGIN_PASSWORD"], "QMX"])
    query = dict(account, UserID=0, databaseName="Quillmere", nValues=1,
                 content="select count(*) from Project".encode("utf-8"))
    calls = [
        ("GetLastQuillGUIReleaseInfo", dict(account, UserID=1), "MajorVersion"),
        ("getContentClearCode", query, None),
        ("GetDatabases", {"content": scrambled(credentials, os.environ["QMX_PASSPHRASE"])}, None),
        ("getContentClearCode", query, None),
        ("GetClientComputers", dict(account, UserID=2, databaseName="Quillmere"), None),
    ]
    for operation, values, field in calls:
        try:
            result = call(description, port, operation, values)
            if field:
                found = [e.text for e in result.iter(f"{{{description.namespace}}}{field}")]
                print(operation, "ok", ",".join(found))
            else:
                print(operation, "ok", text_of(result, description.namespace))
        except RuntimeError as fault:
            print(operation, "fault", fault)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Serves the browser build (build-web/site) until Ctrl+C and prints where to open it."""
import argparse
import os
import socket
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402


def lan_address():
    """The address other machines on the network reach this one at (no packet is sent)."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        try:
            s.connect(("192.0.2.1", 9))
            return s.getsockname()[0]
        except OSError:
            return None


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("site")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    options = parser.parse_args()
    with browser.serve(options.site, options.port, options.host) as url:
        print(f"Dirtline is served at {url}", flush=True)
        if options.host == "0.0.0.0":
            address = lan_address()
            if address:
                print(f"On a phone on the same network: http://{address}:{options.port}/", flush=True)
        print("Ctrl+C stops it.", flush=True)
        try:
            while True:
                time.sleep(3600)
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()

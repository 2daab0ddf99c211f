"""Firefox ESR driven through its own remote protocol, WebDriver BiDi.

Debian packages no driver for Firefox, but Firefox itself listens for WebDriver
BiDi (--remote-debugging-port): a few of its commands over Debian's
python3-websocket give what the checks need of a browser: open a page, run a
script in it, press keys as a person does (Firefox moves the focus on Tab
itself), size the viewport and take a screenshot.
"""

import base64
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading

import websocket

import waiting

PREFS = (('browser.shell.checkDefaultBrowser', 'false'),
         ('browser.startup.homepage_override.mstone', '"ignore"'),
         ('browser.aboutwelcome.enabled', 'false'),
         ('datareporting.policy.dataSubmissionEnabled', 'false'),
         ('toolkit.telemetry.reportingpolicy.firstRun', 'false'),
         ('media.autoplay.default', '0'))


class BiDiError(AssertionError):
    pass


class Firefox:
    def __init__(self, binary='firefox-esr', timeout=60, headless=True, arguments=(), env=None, prefs=()):
        """Firefox headless, or (headless=False) on the X server of env's DISPLAY; with more
        command-line arguments (--kiosk, say) and preferences (name, value as JavaScript)."""
        self.profile = tempfile.mkdtemp(prefix='pl-firefox-bidi-')
        with open(os.path.join(self.profile, 'user.js'), 'w') as user:
            for name, value in PREFS + tuple(prefs):
                user.write('user_pref("%s", %s);\n' % (name, value))
        self.process = subprocess.Popen(
            [binary] + (['--headless'] if headless else []) + list(arguments) +
            ['--no-remote', '--profile', self.profile, '--remote-debugging-port=0', 'about:blank'],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            env=dict(env if env is not None else os.environ, MOZ_CRASHREPORTER_DISABLE='1'))
        self.address, self.said = None, []
        # Firefox says where it listens on its standard error; the rest of what it says is kept for a failure.
        listening = threading.Event()

        def read():
            for raw in self.process.stderr:
                line = raw.decode(errors='replace').rstrip()
                self.said.append(line)
                found = re.search(r'WebDriver BiDi listening on (ws://\S+)', line)
                if found and not self.address:
                    self.address = found.group(1)
                    listening.set()
            listening.set()
        threading.Thread(target=read, daemon=True).start()
        if not listening.wait(timeout) or not self.address:
            self.close()
            raise BiDiError('Firefox did not listen for WebDriver BiDi: ' + ' | '.join(self.said[-5:]))
        self.socket = websocket.create_connection(self.address + '/session', timeout=timeout, suppress_origin=True)
        self.next_id = 0
        self.command('session.new', capabilities={'alwaysMatch': {'acceptInsecureCerts': True}})
        # The window Firefox opens with never has the focus when headless, and a
        # document without it takes no Enter or Space on a button: a tab of its own does.
        first = self.command('browsingContext.getTree')['contexts'][0]['context']
        self.context = self.command('browsingContext.create', type='tab')['context']
        self.command('browsingContext.close', context=first)

    def command(self, method, **params):
        """One command and its result; the events that come meanwhile are not asked for, so none come."""
        self.next_id += 1
        self.socket.send(json.dumps({'id': self.next_id, 'method': method, 'params': params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get('id') != self.next_id:
                continue
            if message.get('type') == 'error':
                raise BiDiError('%s: %s: %s' % (method, message.get('error'), message.get('message')))
            return message['result']

    def get(self, address):
        """The page at `address`, loaded, with the focus."""
        self.command('browsingContext.navigate', context=self.context, url=address, wait='complete')
        self.activate()

    def activate(self):
        """The page's tab in front, with the window's focus."""
        self.command('browsingContext.activate', context=self.context)
        waiting.wait_until(lambda: self.js('return document.hasFocus()'), 'Firefox to give the page the focus', 30)

    def refocus(self):
        """The page's focus back after the keys took it into the browser's own bar (Tab past the
        page's end): the remote protocol's keys go to the page, so the next Tab moves the focus
        inside it but the window does not give the page its focus again, as a person's Tab through
        the bar would. Another tab in front and this one again does."""
        other = self.command('browsingContext.create', type='tab', background=True)['context']
        self.command('browsingContext.activate', context=other)
        self.command('browsingContext.close', context=other)
        self.activate()

    def js(self, body, wait=False):
        """A script's body, run in the page as a function; what it returns, through JSON.
        With `wait` its value may be a promise, waited for."""
        result = self.command('script.callFunction', target={'context': self.context}, awaitPromise=True,
                              functionDeclaration='async function () { var v = await (async function () { %s })();'
                                                  ' return v === undefined ? undefined : JSON.stringify(v); }' % body
                              if wait else
                              'function () { var v = (function () { %s })();'
                              ' return v === undefined ? undefined : JSON.stringify(v); }' % body)
        if result.get('type') == 'exception':
            raise BiDiError('the script failed: ' + result['exceptionDetails'].get('text', ''))
        value = result['result']
        return json.loads(value['value']) if value['type'] == 'string' else None

    def press(self, key, held=None):
        """A key down and up, as WebDriver names it (a character, or selenium's Keys.*); with
        `held` (a modifier) held down around it."""
        around = [held] if held else []
        self.command('input.performActions', context=self.context, actions=[
            {'type': 'key', 'id': 'keyboard',
             'actions': [{'type': 'keyDown', 'value': k} for k in around + [key]] +
                        [{'type': 'keyUp', 'value': k} for k in [key] + around]}])

    def set_size(self, width, height):
        self.command('browsingContext.setViewport', context=self.context, viewport={'width': width, 'height': height})

    def screenshot(self, path):
        data = self.command('browsingContext.captureScreenshot', context=self.context)['data']
        with open(path, 'wb') as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            if getattr(self, 'socket', None):
                try:
                    self.command('browser.close')
                except (BiDiError, websocket.WebSocketException, OSError):
                    pass
                self.socket.close()
        finally:
            if self.process.poll() is None:
                self.process.terminate()
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            shutil.rmtree(self.profile, ignore_errors=True)

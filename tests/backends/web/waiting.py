"""Waiting on a signal, for every check of the web page: a condition asked
again every 50 ms until it holds, or a clear failure naming what never came."""

import time


def wait_until(condition, what, timeout=90):
    """Until condition() is true; its value. AssertionError after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError('timed out waiting for ' + what)
        time.sleep(0.05)


def settled_count(js):
    """How often the lesson has come to rest waiting for a key (js runs a script in the page)."""
    return js('return lessonPage.test.settledLog.length')


def wait_settled(js, after, what, timeout=90):
    """Until the lesson has come to rest more often than `after` times and waits for a key."""
    wait_until(lambda: settled_count(js) > after and js('return lessonPage.test.settled()'), what, timeout)

// Drives the game's page in a running headless Chromium through its
// DevTools protocol: real key events, reloads, screenshots, and every
// console line and uncaught exception of the page.
//
//   node --experimental-websocket page_driver.js DEVTOOLS_PORT PAGE_URL SCENARIO OUT_DIR
//
// Prints the page's own lines ("stompwick-page: ...") and a few of its
// own ("driver: ..."); the calling test decides what they mean. Exits 1
// when a wait runs out; every wait is bounded.
'use strict';

const fs = require('fs');
const path = require('path');

const [port, pageUrl, scenario, outDir] = process.argv.slice(2);

const say = (text) => process.stdout.write(text + '\n');

// A GL error or a WebGL warning, from the game's backend (reported through
// reportError), from WebGL itself ("WebGL: INVALID_VALUE: ...") or from the
// GPU process ("GL_INVALID_OPERATION: ..."): any of them fails the run.
// WebGL's own word that the context was lost counts only when the run did
// not lose it on purpose.
const kGlProblem = new RegExp('^STOMPWICK ERROR: (invalid |out of memory|stack |unknown GL error|context lost)' +
                              '|WebGL: |WebGL warning|GL_INVALID_|GL_OUT_OF_MEMORY|INVALID_(VALUE|ENUM|OPERATION)' +
                              '|CONTEXT_LOST_WEBGL');
const kExpectedLoss = /CONTEXT_LOST_WEBGL: loseContext: context lost/;

async function pageSocket() {
    for (let tries = 0; tries < 100; ++tries) {
        try {
            const list = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
            const target = list.find((t) => t.type === 'page');
            if (target) {
                return target.webSocketDebuggerUrl;
            }
        } catch (error) {
            // Not listening yet.
        }
        await new Promise((r) => setTimeout(r, 100));
    }
    throw new Error('no page target in the browser');
}

class Page {
    constructor(socket) {
        this.socket = socket;
        this.nextId = 1;
        this.waiting = new Map();
        this.lines = [];
        this.errors = [];
        this.glProblems = [];
        // Set by a run that loses the context itself.
        this.losesContext = false;
        this.logLive = false;
        this.listeners = [];
        this.context = null;
        this.navigating = false;
        socket.addEventListener('message', (event) => this.receive(JSON.parse(event.data)));
    }

    static async open(url) {
        const socket = new WebSocket(url);
        await new Promise((resolve, reject) => {
            socket.addEventListener('open', resolve);
            socket.addEventListener('error', () => reject(new Error('the DevTools socket did not open')));
        });
        const page = new Page(socket);
        await page.send('Runtime.enable');
        await page.send('Page.enable');
        // WebGL's warnings reach the log, not the console's API; the
        // entries it replays on enabling are of pages before this run's.
        await page.send('Log.enable');
        page.logLive = true;
        return page;
    }

    receive(message) {
        if (message.method === 'Runtime.executionContextCreated' && this.navigating &&
            message.params.context.auxData && message.params.context.auxData.isDefault) {
            this.context = message.params.context.id;
            this.navigating = false;
        }
        // Only the page this driver opened counts: enabling the runtime
        // replays the console of whatever the tab showed before.
        const from = message.params && (message.params.executionContextId !== undefined
            ? message.params.executionContextId
            : message.params.exceptionDetails && message.params.exceptionDetails.executionContextId);
        if (from !== undefined && from !== this.context) {
            return;
        }
        if (message.id !== undefined) {
            const pending = this.waiting.get(message.id);
            this.waiting.delete(message.id);
            if (message.error) {
                pending.reject(new Error(`${pending.method}: ${message.error.message}`));
            } else {
                pending.resolve(message.result);
            }
            return;
        }
        if (message.method === 'Runtime.consoleAPICalled') {
            const text = message.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
            this.lines.push(text);
            this.checkGl(text);
            if (text.startsWith('stompwick-page: ')) {
                say(text);
            }
            if (message.params.type === 'error') {
                this.errors.push(text);
            }
        } else if (message.method === 'Log.entryAdded' && this.logLive) {
            this.checkGl(message.params.entry.text || '');
        } else if (message.method === 'Runtime.exceptionThrown') {
            const details = message.params.exceptionDetails;
            const text = (details.exception && details.exception.description) || details.text;
            this.errors.push(text);
            say('driver: uncaught exception: ' + text.split('\n')[0]);
        }
        this.listeners.forEach((f) => f());
    }

    checkGl(text) {
        if (this.losesContext && kExpectedLoss.test(text)) {
            // Said, so that a test sees that WebGL's words reach this check.
            say('driver: WebGL said, as expected: ' + text);
        } else if (kGlProblem.test(text)) {
            this.glProblems.push(text);
            if (this.glProblems.length <= 5) {
                say('driver: GL error: ' + text.split('\n')[0]);
            }
        }
    }

    send(method, params = {}) {
        const id = this.nextId++;
        this.socket.send(JSON.stringify({id, method, params}));
        return new Promise((resolve, reject) => this.waiting.set(id, {resolve, reject, method}));
    }

    async evaluate(expression) {
        const result = await this.send('Runtime.evaluate', {expression, returnByValue: true});
        if (result.exceptionDetails) {
            throw new Error(`${expression}: ${result.exceptionDetails.text}`);
        }
        return result.result.value;
    }

    // The value of an expression that may be a promise, once it settles.
    async settled(expression) {
        const result = await this.send('Runtime.evaluate', {expression, returnByValue: true, awaitPromise: true});
        if (result.exceptionDetails) {
            throw new Error(`${expression}: ${result.exceptionDetails.text}`);
        }
        return result.result.value;
    }

    // The first console line from index `from` on that matches.
    async waitForLine(pattern, seconds, from = 0) {
        const deadline = Date.now() + seconds * 1000;
        for (;;) {
            const found = this.lines.slice(from).find((l) => pattern.test(l));
            if (found !== undefined) {
                return found;
            }
            if (Date.now() > deadline) {
                throw new Error(`no console line ${pattern} within ${seconds} s`);
            }
            await new Promise((r) => setTimeout(r, 50));
        }
    }

    async steps() {
        // -1 until the page's module is running.
        return this.evaluate('(() => { try { return Module._stompwick_steps(); } catch (e) { return -1; } })()');
    }

    async waitForSteps(count, seconds) {
        const deadline = Date.now() + seconds * 1000;
        while ((await this.steps()) < count) {
            if (Date.now() > deadline) {
                throw new Error(`the game did not reach step ${count} within ${seconds} s`);
            }
            await new Promise((r) => setTimeout(r, 20));
        }
    }

    async goTo(url) {
        this.lines = [];
        this.navigating = true;
        await this.send('Page.navigate', {url});
    }

    async reload() {
        this.lines = [];
        this.navigating = true;
        await this.send('Page.reload');
    }

    async key(type, code, key, domCode) {
        const event = {type, windowsVirtualKeyCode: code, nativeVirtualKeyCode: code, key, code: domCode};
        if (type === 'keyDown' && (key.length === 1 || key === 'Enter')) {
            event.text = key === 'Enter' ? '\r' : key;
        }
        await this.send('Input.dispatchKeyEvent', event);
    }

    async press(code, key, domCode) {
        await this.key('keyDown', code, key, domCode);
        await this.key('keyUp', code, key, domCode);
    }

    // Holds a key for `count` steps of the game, repeating its press at
    // every step as a keyboard's auto-repeat would.
    async hold(code, key, domCode, count) {
        const until = (await this.steps()) + count;
        await this.key('keyDown', code, key, domCode);
        let last = await this.steps();
        while (last < until) {
            const now = await this.steps();
            if (now !== last) {
                last = now;
                await this.send('Input.dispatchKeyEvent', {type: 'keyDown', windowsVirtualKeyCode: code, key, code: domCode, autoRepeat: true});
            }
            await new Promise((r) => setTimeout(r, 5));
        }
        await this.key('keyUp', code, key, domCode);
    }

    async screenshot(file) {
        const shot = await this.send('Page.captureScreenshot', {format: 'png'});
        fs.writeFileSync(file, Buffer.from(shot.data, 'base64'));
        say(`driver: screenshot ${path.basename(file)}`);
    }

    report() {
        return this.evaluate('Module._stompwick_report()');
    }
}

// Reads `read()` until `ok` holds of it, for at most `seconds`; returns the
// value read, or throws with `failure(value)`.
async function pollUntil(read, ok, seconds, failure) {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
        const value = await read();
        if (ok(value)) {
            return value;
        }
        if (Date.now() > deadline) {
            throw new Error(failure(value));
        }
        await new Promise((r) => setTimeout(r, 20));
    }
}

const kSpace = [32, ' ', 'Space'];
const kSix = [54, '6', 'Digit6'];
const kSeven = [55, '7', 'Digit7'];
const kUp = [38, 'ArrowUp', 'ArrowUp'];
const kLeft = [37, 'ArrowLeft', 'ArrowLeft'];
const kCtrl = [17, 'Control', 'ControlLeft'];
const kEnter = [13, 'Enter', 'Enter'];
const kEscape = [27, 'Escape', 'Escape'];
const kU = [85, 'u', 'KeyU'];
const kDown = [40, 'ArrowDown', 'ArrowDown'];
const kBackspace = [8, 'Backspace', 'Backspace'];
// The screens the game shows (game/menu.h), as stompwick_screen() says.
const kNoScreen = -1;
const kPauseScreen = 0;
const kOptionsScreen = 1;
const kNameScreen = 3;

// A key pressed and let go, then a few steps for the game to take it.
async function tap(page, key, steps = 3) {
    await page.press(...key);
    await page.waitForSteps((await page.steps()) + steps, 30);
}

// A character typed as a keyboard types it: its key with its text.
async function typeText(page, text) {
    for (const c of text) {
        const upper = c.toUpperCase();
        await tap(page, [upper.charCodeAt(0), c, 'Key' + upper], 2);
    }
}

// What the game is doing, read from its report line.
async function stateNow(page) {
    const from = page.lines.length;
    await page.report();
    const line = await page.waitForLine(/^stompwick-page: state at step /, 30, from);
    const field = (name) => Number((new RegExp(` ${name} (-?[0-9]+)`).exec(line) || [])[1]);
    return {line, screen: field('screen'), paused: field('paused'), playing: field('playing'),
            walked: field('walked'), effects: field('effects'), lock: field('lock'), sound: field('sound'), surface: (/ surface ([0-9]+x[0-9]+)/.exec(line) || [])[1]};
}

async function untilScreen(page, screen, seconds) {
    await pollUntil(() => page.evaluate('Module._stompwick_screen()'), (v) => v === screen, seconds,
        (v) => `the game shows screen ${v}, not ${screen}`);
}

const keptFile = (name) => `(() => { try { return FS.readFile("/kept/${name}", {encoding: "utf8"}); } catch (e) { return ""; } })()`;

// Stops the page and writes the session it printed to OUT_DIR/NAME.
async function stopAndKeepRecording(page, name) {
    const from = page.lines.length;
    await page.evaluate('Module._stompwick_stop()');
    await page.waitForLine(/^stompwick-page: stopped after /, 30, from);
    const recording = page.lines.filter((l) => l.startsWith('stompwick-recording: ')).map((l) => l.slice(21));
    fs.writeFileSync(path.join(outDir, name), recording.join('\n') + '\n');
    say(`driver: ${name}: ${recording.length} lines`);
}

// A gamepad in the standard layout, standing in for the browser's own
// through navigator.getGamepads, in every page opened from now on:
// setPad(BUTTON, DOWN) and setStick(AXIS, VALUE) move it.
async function standInPad(page) {
    await page.send('Page.addScriptToEvaluateOnNewDocument', {source: `
        window.testPad = {id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
            axes: [0, 0, 0, 0],
            buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
        navigator.getGamepads = () => [window.testPad, null, null, null];
        window.setPad = (button, down) => {
            window.testPad.buttons[button] = {pressed: down, touched: down, value: down ? 1 : 0};
            window.testPad.timestamp += 1;
        };
        window.setStick = (axis, value) => {
            window.testPad.axes[axis] = value;
            window.testPad.timestamp += 1;
        };`});
}

// The colours of the next step's picture, as the page reads them back:
// "lit 61.2%, ...", said as "driver: picture WHAT: ...".
async function pictureNow(page, what) {
    const from = page.lines.length;
    await page.evaluate('Module._stompwick_picture_next()');
    const line = await page.waitForLine(/^stompwick-page: picture /, 60, from);
    await page.waitForLine(/^stompwick-picture-end$/, 30, from);
    say(`driver: picture ${what}: ${line.replace(/^stompwick-page: picture /, '')}`);
    // The picture's own numbers, without the step it was taken at.
    return line.replace(/^.* at step [0-9]+: /, '');
}

const glNote = '(() => { const n = document.getElementById("gl-note"); return n && !n.hidden ? n.textContent : ""; })()';

const scenarios = {
    // Whether this browser gives a plain canvas a WebGL 2 context at all:
    // the harness's check of the browser it started, before any page.
    async webgl2(page) {
        const yes = await page.evaluate('!!document.createElement("canvas").getContext("webgl2")');
        say(`driver: webgl2 ${yes ? 'yes' : 'no'}`);
    },

    // The first visit: the service worker takes the page's files and is in
    // charge of the page; the manifest makes it installable.
    async install(page) {
        await page.goTo(`${pageUrl}?size=640x480`);
        await page.waitForLine(/^stompwick-page: the page is kept for offline visits$/, 120);
        await page.waitForLine(/^stompwick-page: title drawn /, 60);
        const caches = await pollUntil(() => page.settled(
            'caches.keys().then((names) => Promise.all(names.map((n) => caches.open(n).then((c) => c.keys())' +
            '.then((k) => n + " " + k.length))))'), (v) => v.length > 0, 60, () => 'no cache was made');
        say(`driver: caches: ${caches.join(', ')}`);
        const errors = await page.send('Page.getInstallabilityErrors');
        say(`driver: installability errors: ${errors.installabilityErrors.length}` +
            errors.installabilityErrors.map((e) => ` ${e.errorId}`).join(''));
        const manifest = await page.send('Page.getAppManifest');
        say(`driver: manifest errors: ${manifest.errors.length}` + manifest.errors.map((e) => ` ${e.message}`).join(''));
        await page.screenshot(path.join(outDir, 'online.png'));
    },

    // Another visit, while the server may be gone: the title as it draws.
    async again(page) {
        await page.goTo(`${pageUrl}?shot=20&size=640x480`);
        await page.waitForLine(/^stompwick-page: picture /, 120);
        await page.waitForLine(/^stompwick-picture-end$/, 30);
        // After a new build: until the new worker's cache is the only one.
        const wanted = process.env.STOMPWICK_CACHE;
        const caches = await pollUntil(() => page.settled('caches.keys()'),
            (v) => wanted === undefined || (v.length === 1 && v[0] === wanted), 60, (v) => `the caches are ${v.join(', ')}`);
        say(`driver: caches: ${caches.join(', ')}`);
        if (process.env.STOMPWICK_MARK !== undefined) {
            const marked = await page.settled(`caches.match("index.html").then((r) => r.text())` +
                                              `.then((t) => t.includes(${JSON.stringify(process.env.STOMPWICK_MARK)}))`);
            say(`driver: the kept page is the new one: ${marked}`);
        }
        say(`driver: controlled: ${await page.evaluate('navigator.serviceWorker.controller !== null')}`);
        await page.screenshot(path.join(outDir, 'again.png'));
    },

    // Pictures to look at, at a phone's two orientations, a tablet's and a
    // desktop's sizes: the title, the note of a lost context over a game,
    // and the note of a browser without WebGL 2.
    async looks(page) {
        page.losesContext = true;
        const sizes = [[390, 844, 3, true], [844, 390, 3, true], [768, 1024, 2, true], [1920, 1080, 1, false]];
        for (const [width, height, deviceScaleFactor, mobile] of sizes) {
            await page.send('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor, mobile});
            const name = `${width}x${height}`;
            await page.goTo(pageUrl);
            await page.waitForSteps(30, 120);
            await page.screenshot(path.join(outDir, `look_title_${name}.png`));
            await page.press(...kSpace);
            await page.waitForSteps((await page.steps()) + 10, 30);
            await page.press(...kSix);
            await page.waitForSteps((await page.steps()) + 40, 30);
            const from = page.lines.length;
            await page.evaluate('window.loseGl = document.getElementById("canvas").getContext("webgl2")' +
                                '.getExtension("WEBGL_lose_context"); window.loseGl.loseContext(); true');
            await page.waitForLine(/^stompwick-page: the WebGL context was lost$/, 30, from);
            await page.waitForSteps((await page.steps()) + 3, 30);
            await page.screenshot(path.join(outDir, `look_lost_${name}.png`));
            await page.evaluate('window.loseGl.restoreContext()');
            await page.waitForLine(/^stompwick-page: the WebGL context came back$/, 30, from);
            const script = await page.send('Page.addScriptToEvaluateOnNewDocument', {source: `
                HTMLCanvasElement.prototype.getContext = (() => {
                    const real = HTMLCanvasElement.prototype.getContext;
                    return function (kind, ...rest) { return kind === 'webgl2' ? null : real.call(this, kind, ...rest); };
                })();`});
            await page.goTo(pageUrl);
            await page.waitForLine(/no WebGL 2 context/, 60);
            await pollUntil(() => page.evaluate(glNote), (v) => v !== '', 30, () => 'the page shows no note');
            await page.screenshot(path.join(outDir, `look_nowebgl_${name}.png`));
            await page.send('Page.removeScriptToEvaluateOnNewDocument', {identifier: script.identifier});
        }
        await page.send('Emulation.clearDeviceMetricsOverride');
    },

    // The check every run rests on: a WebGL call of the page's that WebGL
    // refuses (on a canvas of its own) is counted as a GL error.
    async glcheck(page) {
        await page.goTo(`${pageUrl}?size=640x480`);
        await page.waitForSteps(5, 60);
        await page.evaluate('document.createElement("canvas").getContext("webgl2").bindBuffer(0x1234, null); true');
        await pollUntil(async () => page.glProblems.length, (n) => n > 0, 30, () => 'no GL error was counted');
    },

    // A browser without WebGL 2 (its canvases give none): the page says so
    // in words, with what to try.
    async nowebgl(page) {
        await page.send('Page.addScriptToEvaluateOnNewDocument', {source: `
            const realGetContext = HTMLCanvasElement.prototype.getContext;
            HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
                return kind === 'webgl2' ? null : realGetContext.call(this, kind, ...rest);
            };`});
        await page.goTo(pageUrl);
        await page.waitForLine(/^stompwick-page: error: this browser gives the page no WebGL 2 context$/, 60);
        const note = await pollUntil(() => page.evaluate(glNote), (v) => v !== '', 30, () => 'the page shows no note');
        say(`driver: note: ${note}`);
        await page.screenshot(path.join(outDir, 'no_webgl.png'));
    },

    // The context lost in a game and given back a second later: the game
    // walks on meanwhile, says so on the page, and draws again after it;
    // the recording is kept for the desktop to replay.
    async lost(page) {
        page.losesContext = true;
        await page.goTo(`${pageUrl}?seed=4242&record=1&size=640x480`);
        await page.waitForSteps(10, 60);
        await page.press(...kSpace);
        await page.waitForSteps((await page.steps()) + 10, 30);
        await page.press(...kSix);
        await page.waitForSteps((await page.steps()) + 40, 30);
        await pictureNow(page, 'before the loss');
        const from = page.lines.length;
        await page.evaluate('window.loseGl = document.getElementById("canvas").getContext("webgl2")' +
                            '.getExtension("WEBGL_lose_context"); window.loseGl.loseContext(); true');
        await page.waitForLine(/^stompwick-page: the WebGL context was lost$/, 30, from);
        const lostAt = await page.steps();
        say(`driver: note while lost: ${(await page.evaluate(glNote)) !== '' ? 'shown' : 'none'}`);
        await page.hold(...kUp, 20);
        await page.evaluate('window.loseGl.restoreContext()');
        await page.waitForLine(/^stompwick-page: the WebGL context came back$/, 30, from);
        say(`driver: steps while the context was lost: ${(await page.steps()) - lostAt}`);
        await page.hold(...kUp, 10);
        await pictureNow(page, 'after the context came back');
        say(`driver: note after: ${(await page.evaluate(glNote)) !== '' ? 'shown' : 'none'}`);
        await page.screenshot(path.join(outDir, 'context_back.png'));
        await page.report();
        await stopAndKeepRecording(page, 'lost.rec');
    },

    // The title, its time and its colours, and a screenshot to look at.
    async title(page) {
        await page.goTo(`${pageUrl}?shot=20&size=1280x720`);
        await page.waitForLine(/^stompwick-page: picture /, 60);
        await page.waitForLine(/^stompwick-picture-end$/, 30);
        const data = page.lines.filter((l) => l.startsWith('stompwick-picture: ')).map((l) => l.slice(19)).join('');
        fs.writeFileSync(path.join(outDir, 'title_canvas.png'), Buffer.from(data.replace(/^data:image\/png;base64,/, ''), 'base64'));
        await page.screenshot(path.join(outDir, 'title_page.png'));
    },

    // Space, 6 and the arrows: a game with Googelon, walked and turned,
    // recorded for the desktop to replay.
    async keys(page) {
        await page.goTo(`${pageUrl}?seed=4242&record=1&size=640x480`);
        await page.waitForSteps(10, 60);
        await page.press(...kSpace);
        await page.waitForSteps((await page.steps()) + 10, 30);
        await page.press(...kSix);
        await page.waitForSteps((await page.steps()) + 40, 30);
        await page.report();
        await page.hold(...kUp, 40);
        await page.report();
        await page.hold(...kLeft, 20);
        await page.waitForSteps((await page.steps()) + 5, 30);
        await page.report();
        await stopAndKeepRecording(page, 'page.rec');
    },

    // The canvas's drawing buffer follows the page's size and the device
    // pixel ratio: before and after the page becomes 900 x 600 at 2.
    async surface(page) {
        // At the full scale: the automatic one may lower the buffer on a
        // busy machine (the scale's own test checks that).
        await page.goTo(`${pageUrl}?scale=100`);
        await page.waitForSteps(5, 60);
        const sizes = '(() => { const c = document.getElementById("canvas"); ' +
            'return [c.width, c.height, c.clientWidth, c.clientHeight, devicePixelRatio].join(" "); })()';
        say('driver: canvas ' + (await page.evaluate(sizes)));
        await page.send('Emulation.setDeviceMetricsOverride', {width: 900, height: 600, deviceScaleFactor: 2, mobile: false});
        await page.waitForSteps((await page.steps()) + 5, 60);
        say('driver: canvas ' + (await page.evaluate(sizes)));
        await page.send('Emulation.clearDeviceMetricsOverride');
    },

    // A stand-in gamepad: Back and A start a game with Googelon, the left
    // stick walks, the d-pad turns.
    async pad(page) {
        await standInPad(page);
        await page.goTo(`${pageUrl}?seed=4242&record=1&size=640x480`);
        await page.waitForSteps(10, 60);
        const hold = async (expression, release, count) => {
            await page.evaluate(expression);
            await page.waitForSteps((await page.steps()) + count, 60);
            await page.evaluate(release);
            await page.waitForSteps((await page.steps()) + 3, 60);
        };
        await hold('setPad(8, true)', 'setPad(8, false)', 3);
        await page.waitForSteps((await page.steps()) + 10, 30);
        await hold('setPad(0, true)', 'setPad(0, false)', 3);
        await page.waitForSteps((await page.steps()) + 40, 30);
        await page.report();
        await hold('setStick(1, -1)', 'setStick(1, 0)', 40);
        await page.report();
        await hold('setPad(14, true)', 'setPad(14, false)', 20);
        await page.report();
        await stopAndKeepRecording(page, 'pad.rec');
    },

    // The in-game Controls screen by keys alone: Pause's Controls, Down to
    // Turn left, Set and U bind U alone; Googelon turns with U once it has
    // walked in; the binding is kept over a reload. The kept settings go
    // at the end, so that the later runs of this browser have the defaults.
    async controls(page) {
        await page.goTo(`${pageUrl}?seed=4242&record=1&size=640x480`);
        await page.waitForSteps(10, 60);
        await page.evaluate('document.getElementById("pause").click()');
        await untilScreen(page, kPauseScreen, 30);
        await tap(page, kDown);
        await tap(page, kDown);
        await tap(page, kEnter);
        await untilScreen(page, 2, 30);
        for (let i = 0; i < 5; ++i) {
            await tap(page, kDown);
        }
        await tap(page, kEnter);
        const kept = page.lines.length;
        await tap(page, kU);
        await page.waitForLine(/^stompwick-page: kept files written$/, 30, kept);
        say('driver: kept: ' + (await page.evaluate(keptFile('settings'))).split('\n').filter((l) => l.startsWith('bind turn-left ')).join(''));
        await tap(page, kEscape);
        await tap(page, kEscape);
        await untilScreen(page, kNoScreen, 30);
        await page.press(...kSpace);
        await page.waitForSteps((await page.steps()) + 10, 30);
        await page.press(...kSix);
        await page.waitForSteps((await page.steps()) + 80, 30);
        await page.report();
        await page.hold(...kU, 20);
        await page.report();
        await stopAndKeepRecording(page, 'controls.rec');
        await page.reload();
        await page.waitForSteps(10, 60);
        say('driver: kept after the reload: ' + (await page.evaluate(keptFile('settings'))).split('\n').filter((l) => l.startsWith('bind turn-left ')).join(''));
        await page.evaluate('FS.unlink("/kept/settings"); stompwickPage.flushKept(); true');
        await page.waitForLine(/^stompwick-page: kept files written$/, 30);
    },

    // The sound: none before the first key, as browsers allow (the bar's
    // note stays up after Shift, which browsers do not count); after a key
    // emscripten's OpenAL runs and plays the attract mode's music; with the
    // bar's Sound and Music boxes off nothing plays, and the music comes
    // back with its box.
    async sound(page) {
        const state = '(() => { if (typeof AL === "undefined" || !AL.currentCtx) { return "no device"; } ' +
            'const s = Object.values(AL.currentCtx.sources).filter((x) => x); ' +
            'return AL.currentCtx.audioCtx.state + ", " + s.filter((x) => x.state === 0x1012).length + " playing"; })()';
        const until = async (what, pattern) => {
            const now = await pollUntil(() => page.evaluate(state), (v) => pattern.test(v), 30,
                (v) => `the sound is "${v}" ${what}`);
            say(`driver: sound ${what}: ${now}`);
        };
        await page.goTo(`${pageUrl}?size=640x480`);
        await page.waitForSteps(40, 60);
        say(`driver: sound before a key: ${await page.evaluate(state)}`);
        const note = 'document.getElementById("sound-note").hidden ? "hidden" : "shown"';
        // Shift alone is no gesture for the browser's sound.
        await page.press(16, 'Shift', 'ShiftLeft');
        await page.waitForSteps((await page.steps()) + 3, 30);
        say(`driver: sound note after Shift: ${await page.evaluate(note)}`);
        await page.press(...kU);
        await until('after a key', /^running, [1-9]/);
        say(`driver: sound note after a key: ${await page.evaluate(note)}`);
        // S and M take one press every two seconds (40 steps).
        const twoSeconds = async () => page.waitForSteps((await page.steps()) + 45, 30);
        await tap(page, [83, 's', 'KeyS']);
        await tap(page, [77, 'm', 'KeyM']);
        await until('with sound and music off', /^running, 0 playing$/);
        await twoSeconds();
        await tap(page, [77, 'm', 'KeyM']);
        await until('with the music on again', /^running, [1-9]/);
        // Both are kept settings: they go back as they were.
        const kept = page.lines.length;
        await tap(page, [83, 's', 'KeyS']);
        await page.waitForLine(/^stompwick-page: kept files written$/, 30, kept);
    },

    // Techs walks and attacks until it dies; after the summary the game's
    // name entry opens with the last name, which Backspace erases; the
    // name is typed on the keyboard and Return enters it; after a reload
    // the name is in the table.
    async score(page) {
        await page.goTo(`${pageUrl}?fast=8&size=640x480`);
        await page.waitForSteps(5, 60);
        await page.press(...kSeven);
        await page.waitForSteps((await page.steps()) + 30, 30);
        await page.key('keyDown', ...kUp);
        await page.key('keyDown', ...kCtrl);
        const deadline = Date.now() + 240 * 1000;
        while ((await page.evaluate('Module._stompwick_screen()')) !== kNameScreen) {
            if (Date.now() > deadline) {
                throw new Error('no name was asked for within 4 minutes');
            }
            await page.send('Input.dispatchKeyEvent', {type: 'keyDown', windowsVirtualKeyCode: 38, key: 'ArrowUp', code: 'ArrowUp', autoRepeat: true});
            await new Promise((r) => setTimeout(r, 30));
        }
        await page.key('keyUp', ...kCtrl);
        await page.key('keyUp', ...kUp);
        await page.screenshot(path.join(outDir, 'score_asked.png'));
        for (let i = 0; i < 10; ++i) {
            await tap(page, kBackspace, 1);
        }
        await typeText(page, 'Webby');
        await page.screenshot(path.join(outDir, 'score_typed.png'));
        const from = page.lines.length;
        await tap(page, kEnter);
        await page.waitForLine(/^stompwick-page: kept files written$/, 30, from);
        // The sharing question may follow the name (a session never asked).
        say('driver: the name entry closed after Return: ' + ((await page.evaluate('Module._stompwick_screen()')) !== kNameScreen));
        say('driver: table before the reload: ' + (await page.evaluate(keptFile('stompwick_hiscore'))).replace(/\n/g, ' | '));
        await page.reload();
        await page.waitForSteps(20, 60);
        say('driver: table after the reload: ' + (await page.evaluate(keptFile('stompwick_hiscore'))).replace(/\n/g, ' | '));
        await page.screenshot(path.join(outDir, 'score_reloaded.png'));
    },

    // F12 in a game: the canvas's picture is downloaded as a PNG into
    // OUT_DIR/downloads, and the page says so; the canvas's drawing
    // buffer size is said for the test to compare.
    async screenshot(page) {
        const downloads = path.join(outDir, 'downloads');
        fs.mkdirSync(downloads, {recursive: true});
        await page.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
        await page.goTo(`${pageUrl}?size=640x480`);
        await page.waitForSteps(10, 60);
        await page.press(...kSix);
        await page.waitForSteps((await page.steps()) + 30, 60);
        const from = page.lines.length;
        await page.press(123, 'F12', 'F12');
        const line = await page.waitForLine(/^stompwick-page: Screenshot /, 60, from);
        say(`driver: ${line.replace(/^stompwick-page: /, '')}`);
        const file = await pollUntil(() => fs.readdirSync(downloads), (names) => names.some((n) => n.endsWith('.png')),
            60, (names) => `no PNG downloaded within 60 s (${names.join(', ') || 'nothing'})`);
        say(`driver: downloaded ${file.filter((n) => n.endsWith('.png')).join(', ')}`);
        const size = await page.evaluate('(() => { const c = document.getElementById("canvas"); return c.width + "x" + c.height; })()');
        say(`driver: canvas ${size}`);
        // The line on screen, for the eye.
        await page.waitForSteps((await page.steps()) + 5, 30);
        await page.screenshot(path.join(outDir, 'screenshot_note.png'));
    },

    // Escape never stops the page: in the attract mode the game goes on
    // (the picture changes), in a game it opens Pause, where a key still
    // moves the picture, and a second Escape resumes.
    async escape(page) {
        await page.goTo(`${pageUrl}?seed=4242&record=1&size=640x480`);
        await page.waitForSteps(10, 60);
        await tap(page, kEscape);
        const before = await pictureNow(page, 'attract after Escape');
        await page.waitForSteps((await page.steps()) + 20, 30);
        const after = await pictureNow(page, 'attract 20 steps later');
        let s = await stateNow(page);
        say(`driver: attract after Escape: screen ${s.screen}, playing ${s.playing}, picture changed ${before !== after}`);
        await page.press(...kSpace);
        await page.waitForSteps((await page.steps()) + 10, 30);
        await page.press(...kSix);
        await page.waitForSteps((await page.steps()) + 40, 30);
        await tap(page, kEscape);
        const steps = await page.steps();
        s = await stateNow(page);
        const paused = await pictureNow(page, 'paused');
        await tap(page, kDown);
        const moved = await pictureNow(page, 'paused, Down pressed');
        say(`driver: game after Escape: screen ${s.screen}, paused ${s.paused}, playing ${s.playing}, ` +
            `steps went on ${(await page.steps()) > steps}, picture changed ${paused !== moved}`);
        await tap(page, kEscape);
        s = await stateNow(page);
        say(`driver: game after a second Escape: screen ${s.screen}, paused ${s.paused}`);
        await stopAndKeepRecording(page, 'escape.rec');
    },

    // The page left (the window's blur, a hidden tab) in a game opens
    // Pause, as the setting "pause on focus loss" has it by default; back
    // on the page Pause stays until it is closed. In the attract mode
    // nothing opens.
    async away(page) {
        await page.goTo(`${pageUrl}?seed=4242&size=640x480`);
        await page.waitForSteps(10, 60);
        await page.evaluate('window.dispatchEvent(new Event("blur")); window.dispatchEvent(new Event("focus")); true');
        await page.waitForSteps((await page.steps()) + 5, 30);
        say(`driver: attract after a blur: screen ${await page.evaluate('Module._stompwick_screen()')}`);
        await page.press(...kSpace);
        await page.waitForSteps((await page.steps()) + 10, 30);
        await page.press(...kSix);
        await page.waitForSteps((await page.steps()) + 40, 30);
        await page.evaluate('window.dispatchEvent(new Event("blur")); true');
        await untilScreen(page, kPauseScreen, 30);
        await page.evaluate('window.dispatchEvent(new Event("focus")); true');
        await page.waitForSteps((await page.steps()) + 5, 30);
        say(`driver: game after a blur and the focus back: screen ${await page.evaluate('Module._stompwick_screen()')}`);
        await tap(page, kEscape);
        await untilScreen(page, kNoScreen, 30);
        say('driver: resumed with Escape');
        // With Options' "Mute on focus loss" on (the eighth row), the sound
        // goes off while the page is left and comes back with the focus.
        await tap(page, kEscape);
        await tap(page, kDown);
        await tap(page, kEnter);
        await untilScreen(page, kOptionsScreen, 30);
        for (let i = 0; i < 7; ++i) {
            await tap(page, kDown, 2);
        }
        await tap(page, kEnter);
        await tap(page, kEscape);
        await tap(page, kEscape);
        await untilScreen(page, kNoScreen, 30);
        const sound = async () => (await page.evaluate(keptFile('settings'))).split('\n').filter((l) =>
            /^(sound|mute-on-focus-loss) /.test(l)).join(', ');
        const kept = async (wanted) => pollUntil(sound, (v) => v === wanted, 30, (v) => `the kept settings say ${v}`);
        await kept('sound 1, mute-on-focus-loss 1');
        // Away, the game's sound is off while the kept settings keep the
        // player's choice, so a page closed meanwhile opens with sound.
        const soundNow = async (wanted) => (await pollUntil(() => stateNow(page), (s) => s.sound === wanted, 30,
            (s) => `the game's sound is ${s.sound}, not ${wanted}`)).sound;
        await page.evaluate('window.dispatchEvent(new Event("blur")); true');
        say(`driver: left with mute on: sound ${await soundNow(0)}, kept ${await kept('sound 1, mute-on-focus-loss 1')}`);
        await page.evaluate('window.dispatchEvent(new Event("focus")); true');
        say(`driver: back: sound ${await soundNow(1)}, kept ${await kept('sound 1, mute-on-focus-loss 1')}`);
        await page.evaluate('FS.unlink("/kept/settings"); stompwickPage.flushKept(); true');
        await page.waitForLine(/^stompwick-page: kept files written$/, 30);
    },

    // A game paused with Escape, its Options changed by the keys (effects
    // two steps down), Back and resumed: the game walks on, the change is
    // kept with the settings.
    async options(page) {
        await page.goTo(`${pageUrl}?seed=4242&record=1&size=640x480`);
        await page.waitForSteps(10, 60);
        await page.press(...kSpace);
        await page.waitForSteps((await page.steps()) + 10, 30);
        await page.press(...kSix);
        await page.waitForSteps((await page.steps()) + 40, 30);
        await tap(page, kEscape);
        await untilScreen(page, kPauseScreen, 30);
        await tap(page, kDown);
        await tap(page, kEnter);
        await untilScreen(page, kOptionsScreen, 30);
        const before = (await stateNow(page)).effects;
        const kept = page.lines.length;
        await tap(page, kLeft);
        await tap(page, kLeft);
        await page.waitForLine(/^stompwick-page: kept files written$/, 30, kept);
        await page.screenshot(path.join(outDir, 'options.png'));
        await tap(page, kEscape);
        await untilScreen(page, kPauseScreen, 30);
        await tap(page, kEscape);
        await untilScreen(page, kNoScreen, 30);
        const resumed = await stateNow(page);
        await page.hold(...kUp, 20);
        const walked = await stateNow(page);
        say(`driver: effects ${before} -> ${resumed.effects}, paused ${resumed.paused}, ` +
            `walked ${walked.walked - resumed.walked} after resuming`);
        say('driver: kept: ' + (await page.evaluate(keptFile('settings'))).split('\n').filter((l) => l.startsWith('effects-volume ')).join(''));
        await stopAndKeepRecording(page, 'options.rec');
        await page.evaluate('FS.unlink("/kept/settings"); stompwickPage.flushKept(); true');
        await page.waitForLine(/^stompwick-page: kept files written$/, 30);
    },

    // Options' pointer lock, chosen by keys in a game: the page asks the
    // browser, and the Options follow what the browser did (a headless
    // browser refuses: it has no window to lock the pointer in). When the
    // browser lets the pointer go (as its Escape does) in a game, the game
    // is paused.
    async lock(page) {
        await page.goTo(`${pageUrl}?seed=4242&size=640x480`);
        await page.waitForSteps(10, 60);
        await page.press(...kSpace);
        await page.waitForSteps((await page.steps()) + 10, 30);
        await page.press(...kSix);
        await page.waitForSteps((await page.steps()) + 40, 30);
        await tap(page, kEscape);
        await tap(page, kDown);
        await tap(page, kEnter);
        await untilScreen(page, kOptionsScreen, 30);
        // Down to the eleventh row, the pointer lock.
        for (let i = 0; i < 10; ++i) {
            await tap(page, kDown, 2);
        }
        const from = page.lines.length;
        const locked = 'document.pointerLockElement === document.getElementById("canvas")';
        await tap(page, kEnter);
        const answer = await pollUntil(async () => (await page.evaluate(locked)) ? 'locked' :
            page.lines.slice(from).some((l) => l === 'stompwick-page: the browser did not lock the pointer') ? 'refused' : '',
            (v) => v !== '', 30, () => 'the browser neither locked the pointer nor refused');
        await page.waitForSteps((await page.steps()) + 3, 30);
        let s = await stateNow(page);
        say(`driver: the browser ${answer}; Options follow it: ${s.lock === (answer === 'locked' ? 1 : 0)}`);
        await tap(page, kEscape);
        await tap(page, kEscape);
        await untilScreen(page, kNoScreen, 30);
        await page.evaluate('document.exitPointerLock(); document.dispatchEvent(new Event("pointerlockchange")); true');
        await untilScreen(page, kPauseScreen, 30);
        s = await stateNow(page);
        say(`driver: let go in a game: Options say ${s.lock}, screen ${s.screen}`);
    },

    // The bar, the Keys dialog and the name box are gone: one button is
    // left, and it opens the game's Pause (the menu, in the attract mode).
    async gone(page) {
        await page.goTo(`${pageUrl}?size=640x480`);
        await page.waitForSteps(10, 60);
        const ids = ['bar', 'keys-dialog', 'keys', 'name-form', 'name', 'detail', 'lock', 'choose-name'];
        const left = await page.evaluate(`${JSON.stringify(ids)}.filter((id) => document.getElementById(id) !== null).join(" ")`);
        say(`driver: elements left of the bar and its dialogs: ${left === '' ? 'none' : left}`);
        say(`driver: buttons: ${await page.evaluate('[...document.querySelectorAll("button, input, select")].map((b) => b.id).join(" ")')}`);
        await page.evaluate('document.getElementById("pause").click()');
        await untilScreen(page, kPauseScreen, 30);
        say('driver: the button opened the screen ' + (await page.evaluate('Module._stompwick_screen()')));
        await tap(page, kEscape);
        await untilScreen(page, kNoScreen, 30);
        say('driver: Escape closed it');
    },

    // A phone held upright and across (mobile emulation at 3 device pixels
    // to the CSS pixel), each turned the other way: the canvas fills the
    // viewport, its buffer its CSS size times the ratio, and the game
    // draws at the buffer's size.
    async shapes(page) {
        const measure = async (what) => {
            await page.waitForSteps((await page.steps()) + 5, 60);
            const m = await page.evaluate('(() => { const c = document.getElementById("canvas"); ' +
                'const v = window.visualViewport; return [c.width, c.height, c.clientWidth, c.clientHeight, ' +
                'devicePixelRatio, Math.round(v.width), Math.round(v.height)].join(" "); })()');
            const s = await stateNow(page);
            say(`driver: shape ${what}: ${m} ${s.surface}`);
        };
        const orient = (width, height) => ({width, height, deviceScaleFactor: 3, mobile: true,
            screenOrientation: width < height ? {type: 'portraitPrimary', angle: 0} : {type: 'landscapePrimary', angle: 90}});
        await page.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
        for (const [width, height] of [[390, 844], [844, 390]]) {
            await page.send('Emulation.setDeviceMetricsOverride', orient(width, height));
            await page.goTo(pageUrl);
            await page.waitForSteps(10, 120);
            await measure(`${width}x${height}`);
            await page.send('Emulation.setDeviceMetricsOverride', orient(height, width));
            await measure(`${width}x${height} turned`);
        }
        await page.send('Emulation.clearDeviceMetricsOverride');
        await page.send('Emulation.setTouchEmulationEnabled', {enabled: false});
    },

    // Pictures of the page to look at, at a phone's two orientations, a
    // tablet's and a desktop's sizes: the title, the Pause screen of a
    // game, and the name entry after End game.
    async pagelooks(page) {
        const sizes = [[390, 844, 3, true], [844, 390, 3, true], [768, 1024, 2, true], [1920, 1080, 1, false]];
        for (const [width, height, deviceScaleFactor, mobile] of sizes) {
            await page.send('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor, mobile});
            const name = `${width}x${height}`;
            // Four steps an animation frame: a large software-drawn canvas
            // can draw less often than the game steps, and the summary
            // before the name entry is a hundred steps long.
            await page.goTo(`${pageUrl}?seed=7&fast=4`);
            await page.waitForSteps(60, 120);
            await page.screenshot(path.join(outDir, `page_title_${name}.png`));
            await page.press(...kSpace);
            await page.waitForSteps((await page.steps()) + 10, 30);
            await page.press(...kSix);
            await page.waitForSteps((await page.steps()) + 40, 30);
            await tap(page, kEscape);
            await untilScreen(page, kPauseScreen, 30);
            await page.screenshot(path.join(outDir, `page_pause_${name}.png`));
            for (let i = 0; i < 4; ++i) {
                await tap(page, kDown);
            }
            await tap(page, kEnter);
            await untilScreen(page, kNameScreen, 240);
            await page.waitForSteps((await page.steps()) + 3, 30);
            await page.screenshot(path.join(outDir, `page_name_${name}.png`));
            await tap(page, kEnter);
            // A score of 0 enters a fresh table only: the next size gets one.
            const from = page.lines.length;
            await page.evaluate('FS.unlink("/kept/stompwick_hiscore"); stompwickPage.flushKept(); true');
            await page.waitForLine(/^stompwick-page: kept files written$/, 30, from);
        }
        await page.send('Emulation.clearDeviceMetricsOverride');
    },

    // A long attract run, faster than real time.
    async attract(page) {
        await page.goTo(`${pageUrl}?fast=25&frames=5000&size=640x480`);
        await page.waitForLine(/^stompwick-page: stopped after /, 600);
    },

    // A step and its frame at 1280 x 720 in attract.
    async bench(page) {
        await page.goTo(`${pageUrl}?bench=300&size=1280x720`);
        await page.waitForLine(/^stompwick-page: bench: /, 300);
    },

    // The picture's scale: fixed at 50 the canvas's backing store is half
    // its CSS size in device pixels and the title and a game are still
    // drawn; the setting is kept over a visit without ?scale=; on auto,
    // pictures made slow step the scale down to half, and back up once
    // they are quick again.
    async scale(page) {
        await page.send('Emulation.setDeviceMetricsOverride', {width: 900, height: 640, deviceScaleFactor: 2, mobile: false});
        const size = '(() => { const c = document.getElementById("canvas"); const r = c.getBoundingClientRect();' +
            ' return `css ${r.width}x${r.height} dpr ${devicePixelRatio} backing ${c.width}x${c.height}' +
            ' scale ${Module._stompwick_picture_scale().toFixed(2)}`; })()';
        const sizeNow = async (what) => say(`driver: ${what}: ${await page.evaluate(size)}`);
        // The canvas follows a new scale at its next animation frame.
        const fitted = (scale) => pollUntil(() => page.evaluate('(() => { const c = document.getElementById("canvas");' +
            ' const r = c.getBoundingClientRect(); const s = Module._stompwick_picture_scale();' +
            ' return s.toFixed(2) + (c.width === Math.round(r.width * devicePixelRatio * s) ? " fitted" : ""); })()'),
            (v) => v === `${scale} fitted`, 30, (v) => `the canvas is not fitted to the scale ${scale}: ${v}`);
        await page.goTo(`${pageUrl}?scale=50`);
        await page.waitForSteps(30, 120);
        await sizeNow('fixed 50');
        await pictureNow(page, 'fixed 50');
        await page.screenshot(path.join(outDir, 'scale50_title.png'));
        await page.press(...kSpace);
        await page.waitForSteps((await page.steps()) + 10, 30);
        await page.press(...kSix);
        await page.waitForSteps((await page.steps()) + 60, 60);
        await page.hold(...kUp, 20);
        await pictureNow(page, 'fixed 50 in a game');
        await page.screenshot(path.join(outDir, 'scale50_game.png'));

        // The same title at the full scale, to set beside it.
        await page.goTo(`${pageUrl}?scale=100`);
        await page.waitForSteps(30, 120);
        await page.screenshot(path.join(outDir, 'scale100_title.png'));

        await page.goTo(`${pageUrl}?scale=75`);
        await page.waitForSteps(10, 120);
        await page.goTo(pageUrl);
        await page.waitForSteps(10, 120);
        await sizeNow('kept 75');

        await page.goTo(`${pageUrl}?scale=auto`);
        await page.waitForSteps(30, 120);
        await sizeNow('auto before');
        // From the top, whatever this machine's own pictures did so far.
        await page.evaluate('Module.ccall("stompwick_picture_scale_setting", "number", ["string"], ["100"])');
        let from = page.lines.length;
        // Slow enough that each step down plainly gains, even where a busy
        // machine adds its own delay to every picture (with a light hook
        // the gain drowns in it and the governor rightly takes the step back).
        await page.evaluate('Module._stompwick_slow_pictures(600); ' +
                            'Module.ccall("stompwick_picture_scale_setting", "number", ["string"], ["auto"])');
        await page.waitForLine(/^stompwick-page: drawing at scale 0\.50 \(auto, pictures late\)$/, 300, from);
        await fitted('0.50');
        await sizeNow('auto slow');
        say(`driver: steps down: ${page.lines.slice(from).filter((l) => / \(auto, pictures late\)$/.test(l))
            .map((l) => l.replace(/^stompwick-page: drawing at scale ([0-9.]*) .*/, '$1')).join(' ')}`);
        from = page.lines.length;
        // Quick again: aiming at a picture a second, which a busy machine
        // keeps too.
        await page.evaluate('Module._stompwick_slow_pictures(0); Module._stompwick_picture_target(1000)');
        await page.waitForLine(/^stompwick-page: drawing at scale 0\.60 \(auto, room again\)$/, 180, from);
        await fitted('0.60');
        await sizeNow('auto quick again');
        await page.send('Emulation.clearDeviceMetricsOverride');
    },

    // Pictures a second in attract at 1280 x 720 (STOMPWICK_DPR device
    // pixels to one) with the CPU throttled STOMPWICK_THROTTLE times, at
    // the scale STOMPWICK_SCALE: after a
    // warm-up long enough for the automatic scale to settle, the
    // pictures drawn over STOMPWICK_SECONDS.
    async rate(page) {
        const throttle = Number(process.env.STOMPWICK_THROTTLE || 4);
        const seconds = Number(process.env.STOMPWICK_SECONDS || 10);
        const deviceScaleFactor = Number(process.env.STOMPWICK_DPR || 1);
        await page.send('Emulation.setDeviceMetricsOverride', {width: 1280, height: 720, deviceScaleFactor, mobile: false});
        await page.send('Emulation.setCPUThrottlingRate', {rate: throttle});
        try {
            await page.goTo(`${pageUrl}?scale=${process.env.STOMPWICK_SCALE || 'auto'}`);
            await page.waitForSteps(20, 300);
            await new Promise((r) => setTimeout(r, 8000));
            const count = '[Module._stompwick_pictures_drawn(), Module._stompwick_steps(), performance.now()]';
            const [p0, s0, t0] = await page.evaluate(count);
            await new Promise((r) => setTimeout(r, seconds * 1000));
            const [p1, s1, t1] = await page.evaluate(count);
            const canvas = await page.evaluate('(() => { const c = document.getElementById("canvas"); ' +
                'return `${c.width}x${c.height} of ${c.clientWidth}x${c.clientHeight}`; })()');
            const scale = await page.evaluate('Module._stompwick_picture_scale().toFixed(2)');
            const times = await page.evaluate('Module.ccall("stompwick_picture_times", "string", [], [])');
            const span = (t1 - t0) / 1000;
            say(`driver: rate: ${(1000 * (p1 - p0) / (t1 - t0)).toFixed(1)} pictures a second, ` +
                `${((s1 - s0) / span).toFixed(1)} steps a second, over ${span.toFixed(1)} s; scale ${scale}, backing ${canvas}; medians: ${times} ms`);
        } finally {
            await page.send('Emulation.setCPUThrottlingRate', {rate: 1});
            await page.send('Emulation.clearDeviceMetricsOverride');
        }
    },

    // A recording checked in the page; QUERY names it. While it runs the
    // page answers (it replays in slices between animation frames): the
    // progress it shows is read as it goes, each new one once.
    async replay(page) {
        await page.goTo(`${pageUrl}?replay=${process.env.STOMPWICK_REPLAY}`);
        const seen = [];
        const deadline = Date.now() + 300 * 1000;
        const ended = () => page.lines.some((l) => /^stompwick-page: replay exit /.test(l));
        while (!ended()) {
            if (Date.now() > deadline) {
                throw new Error('no replay exit within 300 s');
            }
            const note = await page.evaluate(
                "(function () { var n = document.getElementById('replay-note'); return n && !n.hidden ? n.textContent : ''; })()");
            if (note !== '' && seen[seen.length - 1] !== note) {
                seen.push(note);
            }
            await new Promise((r) => setTimeout(r, 100));
        }
        const during = seen.filter((n) => n.startsWith('Replaying:'));
        console.log(`driver: replay progress shown ${during.length} times while it ran` +
                    (during.length > 0 ? `, first '${during[0]}'` : ''));
    },
};

Object.assign(scenarios, require('./share_scenarios.js')({pageUrl, outDir, say, pollUntil}));
Object.assign(scenarios, require('./touch_scenarios.js')({pageUrl, outDir, say, pollUntil, stopAndKeepRecording,
    standInPad, keptFile}));

(async () => {
    const page = await Page.open(await pageSocket());
    try {
        await scenarios[scenario](page);
    } finally {
        say(`driver: uncaught errors: ${page.errors.length}`);
        say(`driver: GL errors: ${page.glProblems.length}`);
        page.socket.close();
    }
})().then(
    () => process.exit(0),
    (error) => {
        say(`driver: ${scenario}: ${error.message}`);
        process.exit(1);
    });

// The page played by touch alone on an emulated phone or tablet
// (page_driver.js runs these as its scenarios): DevTools' mobile metrics
// and touch emulation, and fingers put down, moved and lifted with
// Input.dispatchTouchEvent. Where to put a finger the page says itself
// (Module._stompwick_touch_target, in drawing-buffer pixels), so that the
// scenario follows the game's layout instead of copying it.
//
// STOMPWICK_TOUCH_SIZE=WxH@DPR names the screen (CSS pixels and device
// pixels per CSS pixel).
'use strict';

const path = require('path');

module.exports = ({pageUrl, outDir, say, pollUntil, stopAndKeepRecording, standInPad, keptFile}) => {
    const screen = () => {
        const m = /^(\d+)x(\d+)@(\d+)$/.exec(process.env.STOMPWICK_TOUCH_SIZE || '390x844@3');
        return {width: Number(m[1]), height: Number(m[2]), ratio: Number(m[3]), name: `${m[1]}x${m[2]}`};
    };

    async function emulate(page, s) {
        await page.send('Emulation.setDeviceMetricsOverride',
                        {width: s.width, height: s.height, deviceScaleFactor: s.ratio, mobile: true});
        await page.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
    }

    // The fingers down now, by id, at CSS points; every event tells
    // DevTools all of them, and it works out which one changed.
    class Fingers {
        constructor(page) {
            this.page = page;
            this.down = new Map();
        }
        async css(surfaceX, surfaceY) {
            return this.page.evaluate(`(() => {
                const c = document.getElementById('canvas');
                const r = c.getBoundingClientRect();
                return [r.left + ${surfaceX} * r.width / c.width, r.top + ${surfaceY} * r.height / c.height];
            })()`);
        }
        points() {
            return [...this.down].map(([id, [x, y]]) => ({x, y, id, radiusX: 8, radiusY: 8, force: 1}));
        }
        async put(id, surfaceX, surfaceY) {
            const moving = this.down.has(id);
            this.down.set(id, await this.css(surfaceX, surfaceY));
            await this.page.send('Input.dispatchTouchEvent', {type: moving ? 'touchMove' : 'touchStart', touchPoints: this.points()});
        }
        async lift(id) {
            this.down.delete(id);
            await this.page.send('Input.dispatchTouchEvent', this.down.size > 0
                ? {type: 'touchMove', touchPoints: this.points()}
                : {type: 'touchEnd', touchPoints: []});
        }
    }

    async function target(page, what, id = 0) {
        return page.evaluate(`Module.ccall('stompwick_touch_target', 'string', ['string', 'number'], ['${what}', ${id}])`);
    }
    // Waits for the thing to be there to tap; its point.
    async function waitTarget(page, what, id = 0, seconds = 60) {
        const at = await pollUntil(() => target(page, what, id), (t) => t !== '', seconds,
                                   () => `no ${what} to tap within ${seconds} s`);
        return at.split(' ').map(Number);
    }
    async function report(page) {
        const from = page.lines.length;
        await page.report();
        const line = await page.waitForLine(/^stompwick-page: state at step /, 30, from);
        const field = (name) => Number(new RegExp(` ${name} (-?\\d+)`).exec(line)[1]);
        return {line, playing: field('playing'), monster: field('monster'), heading: field('heading'),
                walked: field('walked'), score: field('score'), effects: field('effects')};
    }
    async function stepsOn(page, count) {
        await page.waitForSteps((await page.steps()) + count, 120);
    }
    async function tap(page, fingers, id, [x, y]) {
        await fingers.put(id, x, y);
        await stepsOn(page, 2);
        await fingers.lift(id);
        await stepsOn(page, 2);
    }

    // The page up at the screen's size, its recording kept (the page has
    // the in-game screens on: Pause, the name entry), and a finger's first
    // tap on the title, which opens the monsters' choice: the game started by a tap
    // on Googelon.
    async function startByTouch(page, s, fingers) {
        await emulate(page, s);
        // At a fixed scale, so that the pixels per CSS pixel are the device's.
        await page.goTo(`${pageUrl}?record&seed=20270104&scale=100`);
        await page.waitForSteps(20, 120);
        const drawn = await page.evaluate(`(() => { const c = document.getElementById('canvas');
            return [c.width, c.height, Math.round(c.getBoundingClientRect().width)]; })()`);
        say(`driver: touch ${s.name}: canvas ${drawn[0]}x${drawn[1]} at ${drawn[2]} CSS pixels across`);
        await tap(page, fingers, 0, [Math.round(drawn[0] / 2), Math.round(drawn[1] / 3)]);
        await tap(page, fingers, 0, await waitTarget(page, 'monster', 0));
        const started = await pollUntil(() => report(page), (r) => r.playing === 1, 30,
                                        (r) => `no game after the tap on Googelon: ${r.line}`);
        say(`driver: touch ${s.name}: started by touch, monster ${started.monster}`);
        return started;
    }

    // The stick pushed forward and to the left by one finger while
    // another holds the attack.
    async function walkAndAttack(page, fingers, steps, keepHeld) {
        // The stick's middle and its radius.
        const [sx, sy, reach] = await waitTarget(page, 'stick');
        const [ax, ay] = await waitTarget(page, 'attack');
        await fingers.put(1, sx, sy);
        await fingers.put(1, sx - 0.5 * reach, sy - 0.8 * reach);
        await fingers.put(2, ax, ay);
        await stepsOn(page, steps);
        if (!keepHeld) {
            await fingers.lift(1);
            await fingers.lift(2);
            await stepsOn(page, 2);
        }
    }

    return {
        // Start, walk, turn and attack at once, pause and resume, end the
        // game from Pause, enter a name on the screen's keyboard: all by
        // touch; the recording is kept for the desktop to check.
        async touch(page) {
            const s = screen();
            const fingers = new Fingers(page);
            // A pad to bind a control of, beside the fingers.
            await standInPad(page);
            const started = await startByTouch(page, s, fingers);

            await walkAndAttack(page, fingers, 40, true);
            await page.screenshot(path.join(outDir, `touch_${s.name}.png`));
            await fingers.lift(1);
            await stepsOn(page, 4);
            await fingers.lift(2);
            await stepsOn(page, 2);
            const walked = await report(page);
            say(`driver: touch ${s.name}: walked ${walked.walked} turned ${started.heading} -> ${walked.heading} score ${walked.score}`);
            if (walked.walked <= started.walked || walked.heading === started.heading) {
                throw new Error(`the stick did not both walk and turn: ${walked.line}`);
            }
            // Googelon's beam scores only while the attack is held.
            if (walked.score <= started.score) {
                throw new Error(`the held attack scored nothing: ${walked.line}`);
            }

            await tap(page, fingers, 3, await waitTarget(page, 'pause'));
            const resume = await waitTarget(page, 'resume', 0, 30);
            await page.screenshot(path.join(outDir, `touch_pause_${s.name}.png`));
            const pausedAt = await report(page);
            await stepsOn(page, 10);
            if ((await report(page)).walked !== pausedAt.walked) {
                throw new Error('the game went on under Pause');
            }
            await tap(page, fingers, 4, resume);
            await pollUntil(() => target(page, 'resume'), (t) => t === '', 30, () => 'Resume left Pause open');
            say(`driver: touch ${s.name}: paused and resumed by touch`);
            await walkAndAttack(page, fingers, 10, false);

            // Options by taps: the effects volume two steps down, on its
            // slider.
            await tap(page, fingers, 5, await waitTarget(page, 'pause'));
            await tap(page, fingers, 6, await waitTarget(page, 'options', 0, 30));
            await tap(page, fingers, 6, await waitTarget(page, 'effects-volume', 6, 30));
            await pollUntil(() => report(page), (r) => r.effects === 6, 30, (r) => `the effects volume is ${r.effects}, not 6`);
            await tap(page, fingers, 6, await waitTarget(page, 'back'));
            // Controls by taps: a row's Set, then the control it takes: a
            // key for one action, the pad's Y for another.
            const kept = async (action) => (await page.evaluate(keptFile('settings'))).split('\n')
                .filter((l) => l.startsWith(`bind ${action} `)).join('');
            await tap(page, fingers, 6, await waitTarget(page, 'controls', 0, 30));
            await tap(page, fingers, 6, await waitTarget(page, 'set:start-techs', 0, 30));
            await stepsOn(page, 2);
            await page.press(85, 'u', 'KeyU');
            const techs = await pollUntil(() => kept('start-techs'), (l) => l === 'bind start-techs PadX U', 30,
                                          (l) => `the key did not bind alone beside the pad's: '${l}'`);
            await tap(page, fingers, 6, await waitTarget(page, 'set:start-flutter', 0, 30));
            await stepsOn(page, 2);
            await page.evaluate('setPad(3, true); true');
            await stepsOn(page, 3);
            await page.evaluate('setPad(3, false); true');
            const flutter = await pollUntil(() => kept('start-flutter'), (l) => / PadY\b/.test(l) && !/ PadB\b/.test(l), 30,
                                            (l) => `the pad's Y did not bind alone: '${l}'`);
            say(`driver: touch ${s.name}: effects 8 -> 6 and bound by taps: ${techs}; ${flutter}`);
            await tap(page, fingers, 6, await waitTarget(page, 'back'));
            await tap(page, fingers, 6, await waitTarget(page, 'end-game', 0, 30));
            // The summary, then the name entry for the score.
            await waitTarget(page, 'done', 0, 120);
            await page.screenshot(path.join(outDir, `touch_name_${s.name}.png`));
            for (let i = 0; i < 12 && (await target(page, 'name')) !== ''; ++i) {
                await tap(page, fingers, 7, await waitTarget(page, 'erase'));
            }
            for (const c of 'TAP') {
                await tap(page, fingers, 7, await waitTarget(page, 'letter', c.charCodeAt(0)));
            }
            const typed = await target(page, 'name');
            if (typed !== 'TAP') {
                throw new Error(`the taps typed '${typed}', not 'TAP'`);
            }
            await tap(page, fingers, 8, await waitTarget(page, 'done'));
            const named = await pollUntil(() => target(page, 'table-name'), (t) => t === 'TAP', 30,
                                          (t) => `the table has '${t}' for the score, not 'TAP'`);
            say(`driver: touch ${s.name}: name entered by taps: ${named}`);
            await stopAndKeepRecording(page, `touch_${s.name}.rec`);
        },

        // A game with the controls shown, held, at the screen's size.
        async 'touch-shot'(page) {
            const s = screen();
            const fingers = new Fingers(page);
            await startByTouch(page, s, fingers);
            await walkAndAttack(page, fingers, 30, true);
            await page.screenshot(path.join(outDir, `touch_${s.name}.png`));
            await fingers.lift(1);
            await fingers.lift(2);
        },
    };
};

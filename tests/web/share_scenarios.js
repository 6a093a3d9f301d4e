// Sharing finished games from the page (tests/e2e/page_share.sh; the
// page_driver.js runs these as its scenarios), on the page's in-game
// screens: Pause opened as the page's own pause button opens it,
// everything else by keys. Which screen is shown the page says itself
// (game/menu.h's Screen).
'use strict';

const path = require('path');

module.exports = ({pageUrl, outDir, say, pollUntil}) => {
    const kSeven = [55, '7', 'Digit7'];
    const kDown = [40, 'ArrowDown', 'ArrowDown'];
    const kLeft = [37, 'ArrowLeft', 'ArrowLeft'];
    const kEnter = [13, 'Enter', 'Enter'];
    const kNone = -1;
    const kPause = 0;
    const kNameEntry = 3;
    const kShareQuestion = 5;

    // The page's own hooks where it has them (the pause button's, the
    // screen shown); until then the settings' (`set screen 0`, and the
    // in-game screens turned on).
    const screen = (page) => page.evaluate('(Module._stompwick_screen || Module._stompwick_menu_screen)()');
    const setting = (name, value) =>
        `Module.ccall("stompwick_setting", null, ["string", "number"], ["${name}", ${value}])`;
    const openPause = (page) =>
        page.evaluate(`Module._stompwick_pause ? Module._stompwick_pause() : ${setting('screen', 0)}`);
    const screensOn = (page) =>
        page.evaluate(`Module._stompwick_setting ? ${setting('in-game-screens', 1)} : 0`);
    async function waitForScreen(page, wanted, seconds) {
        await pollUntil(() => screen(page), (s) => s === wanted, seconds,
            (s) => `the screen shown is ${s}, not ${wanted}`);
    }

    // A game of Techs started, Pause opened, End game chosen (Resume,
    // Options, Controls, Help, End game), and the name the table asks
    // for entered as it stands.
    async function playToTheEnd(page) {
        await page.waitForSteps(5, 60);
        await screensOn(page);
        await page.press(...kSeven);
        await page.waitForSteps((await page.steps()) + 30, 60);
        await openPause(page);
        await waitForScreen(page, kPause, 30);
        for (let row = 0; row < 4; ++row) {
            await page.press(...kDown);
        }
        await page.press(...kEnter);
        await waitForScreen(page, kNone, 30);
        const asked = await pollUntil(() => screen(page), (s) => s === kNameEntry || s === kShareQuestion, 60,
            (s) => `no name entry nor question (${s})`);
        if (asked === kNameEntry) {
            await page.press(...kEnter); // Done
            await pollUntil(() => screen(page), (s) => s !== kNameEntry, 30, () => 'the name entry stayed');
        }
    }

    return {
        // Asked once at the summary, after the name: Yes by keys; the
        // service's answer shows under the summary.
        async share(page) {
            await page.goTo(`${pageUrl}?fast=4&size=640x480`);
            await page.waitForLine(/^stompwick-page: the page is kept for offline visits$/, 120);
            await playToTheEnd(page);
            await waitForScreen(page, kShareQuestion, 60);
            await page.screenshot(path.join(outDir, 'share_question.png'));
            await page.press(...kLeft); // from No to Yes
            await page.press(...kEnter);
            await waitForScreen(page, kNone, 30);
            await page.waitForLine(/^stompwick-page: summary note: /, 120);
            await page.screenshot(path.join(outDir, 'share_summary.png'));
            const settings = await page.evaluate('FS.readFile("/kept/settings", {encoding: "utf8"})');
            say(`driver: kept settings: ${settings.split('\n').filter((l) => l.startsWith('share-')).join(' ')}`);
        },

        // A game played to its end while the service is away: nothing is
        // asked, the game waits in IndexedDB.
        async shareAway(page) {
            await page.goTo(`${pageUrl}?fast=4&size=640x480`);
            await playToTheEnd(page);
            await page.waitForLine(/^stompwick-page: share: no score service /, 120);
            await page.waitForLine(/^stompwick-page: share: 1 waiting in IndexedDB$/, 60);
            say(`driver: waiting: ${await page.settled('stompwickShare.waiting()')}`);
            say(`driver: screen after the game: ${await screen(page)}`);
        },

        // A browser that gives the page no IndexedDB of its own for the
        // games (the kept files still have theirs): the game is sent at
        // once instead.
        async shareNoStore(page) {
            await page.send('Page.addScriptToEvaluateOnNewDocument', {source: `
                const open = indexedDB.open.bind(indexedDB);
                indexedDB.open = (name, ...rest) => {
                    if (name === 'stompwick-share') {
                        throw new Error('refused for the test');
                    }
                    return open(name, ...rest);
                };`});
            await page.goTo(`${pageUrl}?fast=4&size=640x480`);
            await playToTheEnd(page);
            await page.waitForLine(/^stompwick-page: share: the finished game could not be kept /, 60);
            await page.waitForLine(/^stompwick-page: share: sent: /, 120);
        },

        // The next start sends what waits.
        async shareBack(page) {
            await page.goTo(`${pageUrl}?size=640x480`);
            await page.waitForLine(/^stompwick-page: share: sent: /, 120);
            await pollUntil(() => page.settled('stompwickShare.waiting()'), (n) => n === 0, 60,
                (n) => `${n} still waiting in IndexedDB`);
            say('driver: waiting: 0');
        },
    };
};

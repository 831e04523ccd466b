// A minimal Phaser 3 game to measure ours against: a 480 x 800 canvas scene
// with one picture, one text and a draggable circle, fitted to the viewport.
// benchPage records what kuisInspect records for our page: when the first
// frame showing the scene was drawn, and each frame drawn after it.
'use strict';

window.benchPage = { firstFrameMs: null, lastFrameMs: null, framesDrawn: 0, ballBounds: () => null };

(() => {
  const RADIUS = 30;
  let ball = null;

  const game = new Phaser.Game({
    type: Phaser.CANVAS,
    width: 480,
    height: 800,
    backgroundColor: '#8fd3f4',
    banner: false,
    scale: { mode: Phaser.Scale.FIT, autoCenter: Phaser.Scale.CENTER_BOTH },
    scene: {
      preload() {
        this.load.svg('picture', 'picture.svg', { width: 240, height: 240 });
      },
      create() {
        this.add.image(240, 260, 'picture');
        this.add.text(240, 470, 'Kuis?', { fontFamily: 'DejaVu Sans, sans-serif', fontSize: '48px', color: '#203040' })
          .setOrigin(0.5);
        ball = this.add.circle(240, 640, RADIUS, 0xf08a24).setInteractive({ draggable: true });
        this.input.on('drag', (pointer, object, x, y) => object.setPosition(x, y));
      },
    },
  });

  // Each render of the scene, once it has its objects, is a frame drawn.
  game.events.on('postrender', () => {
    if (ball === null) return;
    const now = performance.now();
    if (window.benchPage.firstFrameMs === null) window.benchPage.firstFrameMs = now;
    window.benchPage.lastFrameMs = now;
    window.benchPage.framesDrawn++;
  });

  // The ball in CSS pixels of the viewport, as kuisInspect.bounds gives ours.
  window.benchPage.ballBounds = () => {
    if (ball === null) return null;
    const box = game.canvas.getBoundingClientRect();
    const scale = box.width / 480;
    return { x: box.left + (ball.x - RADIUS) * scale, y: box.top + (ball.y - RADIUS) * scale,
             width: 2 * RADIUS * scale, height: 2 * RADIUS * scale };
  };

  // Registered only for the second-launch figure, as an installed game would.
  if (new URLSearchParams(location.search).has('sw') && 'serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js');
  }
})();

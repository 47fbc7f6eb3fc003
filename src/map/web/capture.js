// Frames of the map as pictures: the drawing surface with the page's markers drawn over it, for the
// frame-exact export (one frame at a time, at a chosen size, once fully drawn) and for the live
// recording (a stream of the same pictures into the browser's video encoder).
'use strict';

(function () {
  window.crestovaExtensions = window.crestovaExtensions || [];
  window.crestovaExtensions.push((page) => {
    const pictures = {};  // marker id -> { image, width, height } in CSS pixels
    let saved = null;     // the map's size and pixel ratio before a capture
    let surface = null;   // the export's picture
    let live = null;      // the running recording

    function loadPictures(list) {
      return Promise.all((list || []).map((p) => new Promise((resolve) => {
        const image = new Image();
        image.onload = () => {
          pictures[p.id] = { image: image, width: p.width, height: p.height };
          resolve();
        };
        image.onerror = () => resolve();
        image.src = p.url;
      })));
    }

    // Only right after the map has rendered: the WebGL surface is cleared once it is shown.
    function compose(target) {
      const map = page.map();
      const context = target.getContext('2d', { willReadFrequently: true });
      context.drawImage(map.getCanvas(), 0, 0, target.width, target.height);
      const scale = target.width / map.getContainer().clientWidth;
      for (const id in page.markers) {
        const picture = pictures[id];
        if (!picture) continue;
        const at = map.project(page.markers[id].getLngLat());
        const w = picture.width * scale, h = picture.height * scale;
        context.drawImage(picture.image, at.x * scale - w / 2, at.y * scale - h / 2, w, h);
      }
    }

    function base64Of(blob) {
      return new Promise((resolve, reject) => {
        const reader = new FileReader();
        reader.onload = () => resolve(reader.result.slice(reader.result.indexOf(',') + 1));
        reader.onerror = () => reject(reader.error);
        reader.readAsDataURL(blob);
      });
    }

    function settled(map) {
      return map.loaded() && !map.isMoving() && !map.isZooming() && !map.isRotating();
    }

    // The export's frames. A frame is drawn by the render that the player's commands cause, often
    // before the request for its picture arrives; the picture is taken at every idle, the moment
    // the drawing surface holds a fully loaded frame, and handed over when asked for if no command
    // came after it. Otherwise the next idle answers.
    let composedAfter = -1;   // the count of commands the composed picture shows
    let asked = null;         // the request waiting for an idle
    let drawnAt = 0;          // when the composed picture was taken
    let handedAt = 0;         // when the last frame was handed over

    // Between a handed-over frame and the request for the next one, the player's commands for that
    // frame arrive one by one; drawing after each would draw the frame several times over (a few
    // hundred milliseconds each in software). The map's repaints wait for the request instead.
    let held = false;
    let repaintWanted = false;
    function hold(map) {
      if (held) return;
      held = true;
      map.triggerRepaint = function () {
        repaintWanted = true;
        return this;
      };
    }
    function release(map) {
      if (!held) return;
      held = false;
      delete map.triggerRepaint;  // back to the prototype's
      if (repaintWanted) map.triggerRepaint();
      repaintWanted = false;
    }

    function handOver(request) {
      const pixels = surface.getContext('2d', { willReadFrequently: true })
        .getImageData(0, 0, surface.width, surface.height).data;
      const read = performance.now();
      const waitMs = Math.max(0, drawnAt - handedAt);
      hold(page.map());
      base64Of(new Blob([pixels])).then((data) => {
        handedAt = performance.now();
        page.host().reply(request.id, JSON.stringify({
          width: surface.width, height: surface.height, data: data, waitMs: waitMs, readMs: read - drawnAt,
        }));
      }, () => page.host().reply(request.id, 'null'));
    }

    function onIdle() {
      if (!surface) return;
      compose(surface);
      composedAfter = page.commandsRun();
      drawnAt = performance.now();
      if (asked) {
        const request = asked;
        asked = null;
        handOver(request);
      }
    }

    return {
      captureBegin(a) {
        const map = page.map();
        const container = map.getContainer();
        if (!saved) saved = { width: container.style.width, height: container.style.height, ratio: map.getPixelRatio() };
        container.style.width = a.cssWidth + 'px';
        container.style.height = a.cssHeight + 'px';
        map.setPixelRatio(a.pixelRatio);
        // The camera stays: a reported move would reach the player as the user's, from a camera
        // the player may have left already.
        map.resize({ crestovaQuiet: true });
        surface = document.createElement('canvas');
        surface.width = a.width;
        surface.height = a.height;
        composedAfter = -1;
        asked = null;
        handedAt = performance.now();
        map.off('idle', onIdle);
        map.on('idle', onIdle);
        loadPictures(a.pictures).then(() => page.host().reply(a.id, 'true'));
      },
      captureFrame(a) {
        if (!surface) {
          page.host().reply(a.id, 'null');
          return;
        }
        // This request is the last command run: the picture is current if it shows every one before it.
        if (composedAfter === page.commandsRun() - 1) {
          handOver(a);
          return;
        }
        asked = a;
        release(page.map());
        page.map().triggerRepaint();
      },
      captureEnd() {
        const map = page.map();
        map.off('idle', onIdle);
        release(map);
        asked = null;
        if (saved) {
          const container = map.getContainer();
          container.style.width = saved.width;
          container.style.height = saved.height;
          map.setPixelRatio(saved.ratio);
          map.resize({ crestovaQuiet: true });
        }
        saved = null;
        surface = null;
      },

      // The first of the types the browser's encoder takes, or none.
      recordType(a) {
        const supported = typeof MediaRecorder !== 'undefined' &&
          typeof HTMLCanvasElement.prototype.captureStream === 'function';
        const type = supported ? a.types.find((t) => MediaRecorder.isTypeSupported(t)) : undefined;
        page.host().reply(a.id, JSON.stringify(type || null));
      },
      // Starts once the map has settled; chunks go to the application as they come, in order.
      recordStart(a) {
        const map = page.map();
        const host = page.host();
        loadPictures(a.pictures).then(() => {
          const begin = () => {
            const canvas = map.getCanvas();
            const target = document.createElement('canvas');
            target.width = canvas.width;
            target.height = canvas.height;
            compose(target);
            const onRender = () => {
              if (target.width !== canvas.width || target.height !== canvas.height) {
                target.width = canvas.width;
                target.height = canvas.height;
              }
              compose(target);
            };
            map.on('render', onRender);
            let recorder;
            try {
              recorder = new MediaRecorder(target.captureStream(a.fps),
                                           { mimeType: a.type, videoBitsPerSecond: a.bitsPerSecond });
            } catch (e) {
              map.off('render', onRender);
              host.reply(a.id, JSON.stringify({ error: String((e && e.message) || e) }));
              return;
            }
            let delivered = Promise.resolve();
            recorder.ondataavailable = (e) => {
              if (!e.data || e.data.size === 0) return;
              delivered = delivered.then(() => base64Of(e.data)).then((data) => host.recorder('chunk', data));
            };
            recorder.onerror = (e) => {
              const error = e && e.error;
              host.recorder('error', String((error && (error.message || error.name)) || ''));
            };
            recorder.onstop = () => {
              map.off('render', onRender);
              delivered.then(() => host.recorder('stop', ''));
            };
            live = recorder;
            recorder.start(250);
            host.reply(a.id, JSON.stringify({ type: a.type }));
          };
          if (settled(map)) begin(); else map.once('idle', begin);
        });
      },
      recordStop() {
        if (live && live.state !== 'inactive') live.stop();
        live = null;
      },
    };
  });
})();

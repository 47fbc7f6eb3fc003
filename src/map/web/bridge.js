// The page side of the map: creates the map, runs the commands the application sends and reports
// the map's events back. Every decision is made in the application; nothing here is configuration.
'use strict';

(function () {
  let host = null;  // the application's bridge object
  let map = null;
  let framesWanted = false;
  let frameScheduled = false;
  let interactiveLayers = [];
  let interactiveProperties = {};  // layer id -> the property names its card needs
  let pendingImages = [];  // image decodes not yet settled
  let hoverScheduled = false;
  let cursorClaim = null;  // another script's cursor, asked before the pointing hand
  let followed = null;  // [lon, lat] of the open card, or null
  let lastFollowedAt = null;  // the last reported pixel, to send nothing when it did not move
  let terrainSinceDrawn = false;  // terrain tiles arrived that no drawn frame has used yet
  const markers = {};   // page elements placed on the map, by id

  // A marker's element from its description: an outer element with styled children.
  function markerElement(description) {
    const element = document.createElement('div');
    element.style.cssText = description.style || '';
    for (const style of description.children || []) {
      const child = document.createElement('div');
      child.style.cssText = style;
      element.appendChild(child);
    }
    return element;
  }

  // MapLibre fetches with fetch(), which fails for the application's scheme here; XHR works.
  const loadsRunning = new Set();  // for the report of what the map still waits for
  function loadThroughScheme(params, abortController) {
    const load = { url: params.url };
    loadsRunning.add(load);
    return new Promise((resolve, reject) => {
      const xhr = new XMLHttpRequest();
      xhr.open('GET', params.url);
      const asText = params.type === 'json' || params.type === 'string';
      xhr.responseType = asText ? 'text' : 'arraybuffer';
      xhr.onload = () => {
        if (xhr.status !== 0 && (xhr.status < 200 || xhr.status > 299)) {
          reject(new Error('HTTP ' + xhr.status + ' for ' + params.url));
          return;
        }
        try {
          const data = params.type === 'json' ? JSON.parse(xhr.responseText) : xhr.response;
          resolve({ data: data });
        } catch (e) {
          reject(e);
        }
      };
      xhr.onerror = () => reject(new Error('could not load ' + params.url));
      // The promise must settle on abort too: MapLibre counts running image requests until it
      // does, and a style switch that aborts sixteen of them would stall every later tile.
      const aborted = () => reject(new DOMException('aborted', 'AbortError'));
      xhr.onabort = aborted;
      if (abortController.signal.aborted) {
        aborted();
        return;
      }
      abortController.signal.addEventListener('abort', () => xhr.abort());
      xhr.send();
    }).finally(() => loadsRunning.delete(load));
  }
  maplibregl.addProtocol('crestova', loadThroughScheme);

  // Styles, sources, glyphs, sprites and tiles all reach the application, which answers them
  // from its tile cache or the network.
  function transformRequest(url) {
    if (/^https?:\/\//i.test(url)) return { url: 'crestova://app/svc?u=' + encodeURIComponent(url) };
    return undefined;
  }

  function glRenderer() {
    try {
      const canvas = document.createElement('canvas');
      const gl = canvas.getContext('webgl2') || canvas.getContext('webgl');
      if (!gl) return '';
      const info = gl.getExtension('WEBGL_debug_renderer_info');
      const name = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
      const lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return String(name || '');
    } catch (e) {
      return '';
    }
  }

  function featuresAt(point) {
    if (!map) return '[]';
    const layers = interactiveLayers.filter((id) => map.getLayer(id));
    if (layers.length === 0) return '[]';
    const found = map.queryRenderedFeatures(point, { layers: layers });
    return JSON.stringify(found.map((f) => {
      // Only what the layer's card reads crosses the bridge.
      const wanted = interactiveProperties[f.layer.id];
      const all = f.properties || {};
      let properties = all;
      if (wanted) {
        properties = {};
        for (const name of wanted) if (name in all) properties[name] = all[name];
      }
      return { layer: f.layer.id, source: f.source, id: f.id === undefined ? null : f.id, properties: properties };
    }));
  }

  // The camera the application knows: the last one it placed quietly or was told of.
  let knownCamera = null;
  function cameraNow() {
    const c = map.getCenter();
    return [c.lng, c.lat, map.getZoom(), map.getBearing(), map.getPitch()];
  }
  function sameCamera(a, b) {
    return a !== null && b !== null && a.every((v, i) => Math.abs(v - b[i]) < 1e-9);
  }

  function reportFollowedPoint() {
    if (!followed || !map) return;
    const p = map.project(followed);
    const x = Math.round(p.x);
    const y = Math.round(p.y);
    if (lastFollowedAt && lastFollowedAt[0] === x && lastFollowedAt[1] === y) return;
    lastFollowedAt = [x, y];
    host.followedPointMoved(x, y);
  }

  // The pointing hand while the pointer is over a clickable layer.
  function updateCursor(point) {
    if (hoverScheduled) return;
    hoverScheduled = true;
    requestAnimationFrame(() => {
      hoverScheduled = false;
      const claimed = cursorClaim ? cursorClaim() : null;
      if (claimed !== null) {
        map.getCanvas().style.cursor = claimed;
        return;
      }
      const layers = interactiveLayers.filter((id) => map.getLayer(id));
      const over = layers.length > 0 && map.queryRenderedFeatures(point, { layers: layers }).length > 0;
      map.getCanvas().style.cursor = over ? 'pointer' : '';
    });
  }

  function scheduleFrame() {
    if (frameScheduled || !framesWanted) return;
    frameScheduled = true;
    requestAnimationFrame((timestamp) => {
      frameScheduled = false;
      if (!framesWanted) return;
      host.frame(timestamp);
      scheduleFrame();
    });
  }

  const controlTypes = {
    navigation: (o) => new maplibregl.NavigationControl(o),
    geolocate: (o) => new maplibregl.GeolocateControl(o),
    scale: (o) => new maplibregl.ScaleControl(o),
  };

  function loadBytes(url) {
    return new Promise((resolve, reject) => {
      const xhr = new XMLHttpRequest();
      xhr.open('GET', url);
      xhr.responseType = 'arraybuffer';
      xhr.onload = () => {
        if (xhr.status !== 0 && (xhr.status < 200 || xhr.status > 299)) reject(new Error('HTTP ' + xhr.status));
        else resolve(xhr.response);
      };
      xhr.onerror = () => reject(new Error('could not load ' + url));
      xhr.send();
    });
  }

  function imageFromDataUrl(url) {
    return new Promise((resolve, reject) => {
      const img = new Image();
      img.onload = () => resolve(img);
      img.onerror = () => reject(new Error('image did not decode'));
      img.src = url;
    });
  }

  function markerPlacement(m) {
    if (!m || !map) return null;
    const at = m.getLngLat();
    const p = map.project(at);
    const r = m.getElement().getBoundingClientRect();
    const view = map.getContainer().getBoundingClientRect();
    return {
      lon: at.lng, lat: at.lat, x: p.x, y: p.y,
      elementX: r.x + r.width / 2 - view.x, elementY: r.y + r.height / 2 - view.y,
      width: view.width, height: view.height, padding: map.getPadding(),
    };
  }

  const commands = {
    create(a) {
      const options = Object.assign({}, a.options, { container: 'map', transformRequest: transformRequest });
      map = new maplibregl.Map(options);
      for (const c of a.controls) map.addControl(controlTypes[c.type](c.options), c.position);
      map.on('style.load', () => host.styleLoaded());
      // Terrain that arrived since the last move changes where a marker stands, and MapLibre only
      // re-projects markers on moves: re-place them with the first frame that draws the new terrain
      // (during playback the map is never idle).
      map.on('data', (e) => {
        if (e.dataType !== 'source' || !e.tile) return;
        const source = map.getSource(e.sourceId);
        if (source && source.type === 'raster-dem') terrainSinceDrawn = true;
      });
      map.on('render', () => {
        if (!terrainSinceDrawn) return;
        terrainSinceDrawn = false;
        for (const id in markers) markers[id].setLngLat(markers[id].getLngLat());
      });
      map.on('idle', () => host.idle());
      map.on('moveend', (e) => {
        const camera = cameraNow();
        const known = sameCamera(camera, knownCamera);
        knownCamera = camera;
        if (e && e.crestovaQuiet) return;  // the application's own jump; it announces it itself
        // A resize of the map's element ends a "move" of a camera that stayed. Reported, it could
        // reach the application after a jump it has already sent, and take it back.
        if (known) return;
        host.moveEnd(camera[0], camera[1], camera[2], camera[3], camera[4], map.getCenterElevation());
      });
      map.on('move', reportFollowedPoint);
      map.on('click', (e) => host.click(e.lngLat.lng, e.lngLat.lat, e.point.x, e.point.y, featuresAt(e.point)));
      map.on('mousemove', (e) => updateCursor(e.point));
      map.on('mouseout', () => { map.getCanvas().style.cursor = ''; });
      map.on('error', (e) => {
        host.mapError(String((e.error && e.error.message) || e.error || 'error'));
        // MapLibre draws again when a tile loads, not when one fails: after a tile that failed last
        // it would never look again, find nothing left to wait for and say idle. Only then: while
        // tiles still load, a failed one makes MapLibre take its source for loaded until the next
        // starts, and a frame drawn now could say idle too early.
        if (map.areTilesLoaded()) map.triggerRepaint();
      });
    },
    setStyle(a) { map.setStyle(a.url, { diff: false }); },
    addSource(a) {
      if (map.getSource(a.id)) return;
      map.addSource(a.id, a.source);
    },
    // A line whose coordinates come packed as doubles (longitude, latitude, elevation; NaN for no
    // elevation) from the application's scheme. Later commands wait for it (see run).
    addLineSource(a) {
      return loadBytes(a.url).then((buffer) => {
        const values = new Float64Array(buffer);
        const coordinates = new Array(values.length / 3);
        for (let i = 0, j = 0; j + 2 < values.length; i += 1, j += 3) {
          const ele = values[j + 2];
          coordinates[i] = Number.isNaN(ele) ? [values[j], values[j + 1]] : [values[j], values[j + 1], ele];
        }
        if (map.getSource(a.id)) return;
        map.addSource(a.id, {
          type: 'geojson',
          lineMetrics: a.lineMetrics,
          data: { type: 'Feature', properties: a.properties, geometry: { type: 'LineString', coordinates } },
        });
      });
    },
    removeSource(a) {
      if (map.getSource(a.id)) map.removeSource(a.id);
    },
    setSourceData(a) {
      const s = map.getSource(a.id);
      if (!s) return;
      s.setData(a.data);
    },
    addLayer(a) {
      if (map.getLayer(a.layer.id)) return;
      map.addLayer(a.layer, a.before && map.getLayer(a.before) ? a.before : undefined);
    },
    removeLayer(a) { if (map.getLayer(a.id)) map.removeLayer(a.id); },
    moveLayer(a) { if (map.getLayer(a.id)) map.moveLayer(a.id); },
    setPaint(a) { if (map.getLayer(a.layer)) map.setPaintProperty(a.layer, a.name, a.value); },
    setLayout(a) { if (map.getLayer(a.layer)) map.setLayoutProperty(a.layer, a.name, a.value); },
    setFilter(a) { if (map.getLayer(a.layer)) map.setFilter(a.layer, a.filter); },
    addImage(a) {
      const added = imageFromDataUrl(a.url).then((img) => {
        if (map.hasImage(a.id)) map.removeImage(a.id);
        map.addImage(a.id, img, { pixelRatio: a.pixelRatio });
      });
      pendingImages.push(added);
      return added;
    },
    removeImage(a) { if (map.hasImage(a.id)) map.removeImage(a.id); },
    setTerrain(a) { map.setTerrain(a.terrain); },
    setCenterClampedToGround(a) { map.setCenterClampedToGround(a.clamped); },
    setPixelRatio(a) { map.setPixelRatio(a.ratio); },
    controlInsets(a) {
      const style = document.getElementById('map').style;
      for (const [name, px] of [['top', a.top], ['side', a.side], ['bottom', a.bottom],
                                ['bottom-side', a.bottomSide], ['button', a.button]]) {
        style.setProperty('--ctrl-' + name, px + 'px');
      }
    },
    jumpTo(a) { map.jumpTo(a); },
    jump(a) {
      // A correction of the view must not stop a flight; the flight's end brings another one.
      if (a.yieldToFlight && map.isEasing()) return;
      delete a.yieldToFlight;
      map.jumpTo(a, { crestovaQuiet: true });
    },
    addMarker(a) {
      if (markers[a.id]) markers[a.id].remove();
      markers[a.id] = new maplibregl.Marker({ element: markerElement(a.element) }).setLngLat(a.h).addTo(map);
    },
    // Placed at once against the current camera, and again on every camera move: the head is
    // where the camera of the same frame shows it.
    moveMarker(a) { if (markers[a.id]) markers[a.id].setLngLat(a.h); },
    removeMarker(a) {
      if (markers[a.id]) markers[a.id].remove();
      delete markers[a.id];
    },
    easeTo(a) { map.easeTo(a); },
    fitBounds(a) { map.fitBounds(a.bounds, a.options); },
    // Cinema mode: the four control corners fade out and take no input.
    mapControlsHidden(a) { document.body.classList.toggle('controls-hidden', a.hidden); },
    // An open card stands at a map point: report where the point is drawn after each camera move.
    followPoint(a) {
      followed = a.at;
      lastFollowedAt = null;
      reportFollowedPoint();
    },
    interactiveLayers(a) {
      interactiveLayers = a.ids;
      interactiveProperties = a.properties || {};
    },
    frames(a) { framesWanted = a.on; scheduleFrame(); },
    query(a) {
      if (!map) {
        host.reply(a.id, 'null');
        return;
      }
      if (a.what === 'idle') {
        // The next "idle" after a forced frame: everything sent so far is loaded and drawn.
        map.once('idle', () => host.reply(a.id, 'true'));
        map.triggerRepaint();
        return;
      }
      if (a.what === 'images') {
        // Every image sent so far has been added or has failed.
        const waiting = pendingImages;
        pendingImages = [];
        Promise.allSettled(waiting).then(() => host.reply(a.id, 'true'));
        return;
      }
      let answer = null;
      try {
        if (a.what === 'layers') answer = map.getStyle().layers.map((l) => l.id);
        else if (a.what === 'terrain') answer = map.getTerrain();
        else if (a.what === 'loading') {
          // What the map still waits for, when a wait for it fails.
          answer = {
            loaded: map.loaded(), tilesLoaded: map.areTilesLoaded(), styleLoaded: map.isStyleLoaded(),
            moving: map.isMoving(), requests: Array.from(loadsRunning, (l) => l.url),
          };
        }
        else if (a.what === 'box') {
          // Where an element of the page sits, for checks of the layout.
          const element = document.querySelector(a.selector);
          const r = element && element.getBoundingClientRect();
          answer = r ? { x: r.x, y: r.y, width: r.width, height: r.height, pageHeight: window.innerHeight } : null;
        }
        else if (a.what === 'marker') {
          // Where a marker is drawn: its position projected, its element's centre, and the view's
          // height and padding, for checks that it lies in the free part of the view. Terrain not yet
          // drawn moves the projection ahead of the screen: then taken as the next frame is drawn.
          if (!terrainSinceDrawn) {
            answer = markerPlacement(markers[a.marker]);
          } else {
            let answered = false;
            const answerNow = () => {
              if (answered) return;
              answered = true;
              host.reply(a.id, JSON.stringify(markerPlacement(markers[a.marker])));
            };
            map.once('render', answerNow);
            setTimeout(answerNow, 5000);  // a page that draws nothing still answers
            map.triggerRepaint();
            return;
          }
        }
        else if (a.what === 'point') {
          const p = map.project([a.lon, a.lat]);
          answer = { x: p.x, y: p.y };
        }
        else if (a.what === 'lngLat') {
          const at = map.unproject([a.x, a.y]);
          answer = { lng: at.lng, lat: at.lat };
        }
        else if (a.what === 'elevation') answer = map.queryTerrainElevation([a.lon, a.lat]);
        else if (a.what === 'cameraForBounds') {
          const c = map.cameraForBounds(a.bounds, a.options);
          if (c && c.center) {
            const center = maplibregl.LngLat.convert(c.center);
            answer = { lon: center.lng, lat: center.lat, zoom: c.zoom, bearing: c.bearing || 0 };
          }
        } else if (a.what === 'camera') {
          const c = map.getCenter();
          answer = {
            lon: c.lng, lat: c.lat, zoom: map.getZoom(), bearing: map.getBearing(), pitch: map.getPitch(),
            elevation: map.getCenterElevation(),
          };
        }
      } catch (e) {
        answer = null;  // no style yet: the caller gets nothing rather than waiting forever
      }
      host.reply(a.id, JSON.stringify(answer));
    },
  };

  // Commands of the page's other scripts (capture.js), given what they need of this one.
  for (const extend of window.crestovaExtensions || []) {
    Object.assign(commands, extend({
      map: () => map, markers: markers, host: () => host, claimCursor: (claim) => { cursorClaim = claim; },
      commandsRun: () => executed,
    }));
  }

  // Commands whose later commands must wait until they have finished: the layers of a line source
  // need the source, and the application's queries mean "after everything sent so far".
  const runsInOrder = new Set(['addLineSource']);
  let waitingFor = null;
  const backlog = [];
  let executed = 0;

  function execute(op, argsJson) {
    ++executed;
    const command = commands[op];
    if (!command) {
      host.commandFailed(op, 'unknown command');
      return;
    }
    try {
      const result = command(JSON.parse(argsJson));
      if (result && typeof result.catch === 'function') {
        const settled = result.catch((e) => host.commandFailed(op, String((e && e.message) || e)));
        if (runsInOrder.has(op)) {
          waitingFor = settled;
          settled.then(() => {
            waitingFor = null;
            while (backlog.length > 0 && !waitingFor) execute(...backlog.shift());
          });
        }
      }
    } catch (e) {
      host.commandFailed(op, String((e && e.message) || e));
    }
  }

  function run(op, argsJson) {
    if (waitingFor) backlog.push([op, argsJson]);
    else execute(op, argsJson);
  }

  new QWebChannel(qt.webChannelTransport, (channel) => {
    host = channel.objects.crestova;
    host.command.connect(run);
    host.pageReady(glRenderer(), window.devicePixelRatio || 1);
  });
})();

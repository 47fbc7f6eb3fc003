// The route editor's input on the map: what lies under a click (a waypoint, a segment, nothing), the
// dragging of a waypoint with the mouse or one finger, and the hover cursor. The sources, layers and
// their data come from the application; only the user's gestures go back.
'use strict';

(function () {
  window.crestovaExtensions = window.crestovaExtensions || [];
  window.crestovaExtensions.push((page) => {
    const WAYPOINTS_SRC = 'editor-waypoints-src';
    const SEGMENTS_SRC = 'editor-segments-src';
    const SEGMENT_LAYERS = ['editor-segments-line', 'editor-segments-pending', 'editor-segments-failed'];
    const SEGMENT_HIT_PX = 12;
    const DRAG_MIN_PX = 4;  // less is a click on the waypoint

    let on = false;
    let waypoints = { type: 'FeatureCollection', features: [] };
    let drag = null;  // { id, x, y, moved }
    let overWaypoint = false;
    let swallowClick = false;

    function report(kind, args) {
      page.host().editorInput(kind, JSON.stringify(args));
    }

    function pointerKind(event) {
      if (event && typeof event.pointerType === 'string') {
        if (event.pointerType === 'pen') return 'pen';
        if (event.pointerType === 'touch') return 'touch';
        return 'mouse';
      }
      if (event && window.TouchEvent && event instanceof window.TouchEvent) return 'touch';
      return 'mouse';
    }

    // The waypoint drawn under a point: its circle (radius over zoom, plus the stroke) around the
    // projected position. Asked of the data rather than of the rendered features, which terrain makes
    // miss circles.
    function circleRadius(zoom) {
      const z = Math.max(6, Math.min(18, zoom));
      return (z <= 14 ? 8 + (z - 6) * 0.5 : 12 + (z - 14)) + 3;
    }

    function waypointIdAt(point) {
      const map = page.map();
      let best = null;
      let bestDistance = circleRadius(map.getZoom());
      for (const f of waypoints.features || []) {
        const id = f.properties ? f.properties.id : null;
        if (typeof id !== 'string' || id === '') continue;
        const p = map.project(f.geometry.coordinates);
        const distance = Math.hypot(p.x - point.x, p.y - point.y);
        if (distance <= bestDistance) {
          best = id;
          bestDistance = distance;
        }
      }
      return best;
    }

    function segmentIndexAt(point) {
      const map = page.map();
      const layers = SEGMENT_LAYERS.filter((id) => map.getLayer(id));
      if (layers.length === 0) return null;
      const box = [[point.x - SEGMENT_HIT_PX, point.y - SEGMENT_HIT_PX],
                   [point.x + SEGMENT_HIT_PX, point.y + SEGMENT_HIT_PX]];
      const hit = map.queryRenderedFeatures(box, { layers: layers });
      for (const f of hit) {
        const index = f.properties ? f.properties.index : undefined;
        if (typeof index === 'number') return index;
      }
      return null;
    }

    function onClick(e) {
      if (swallowClick) {
        swallowClick = false;
        return;
      }
      const id = waypointIdAt(e.point);
      if (id !== null) {
        if (!drag) report('waypointClick', { id: id });
        return;
      }
      const kind = pointerKind(e.originalEvent);
      const index = segmentIndexAt(e.point);
      if (index !== null) {
        report('segmentClick', { index: index, lng: e.lngLat.lng, lat: e.lngLat.lat, pointer: kind });
        return;
      }
      report('mapClick', { lng: e.lngLat.lng, lat: e.lngLat.lat, pointer: kind });
    }

    // While dragging only the dragged point moves; the segments wait for the release.
    function showDraggedAt(lngLat) {
      const map = page.map();
      const source = map.getSource(WAYPOINTS_SRC);
      if (!source || !drag) return;
      const features = waypoints.features.map((f) => (f.properties && f.properties.id === drag.id)
        ? Object.assign({}, f, { geometry: { type: 'Point', coordinates: [lngLat.lng, lngLat.lat] } })
        : f);
      source.setData({ type: 'FeatureCollection', features: features });
    }

    function onDragMove(e) {
      if (!drag) return;
      if (Math.hypot(e.point.x - drag.x, e.point.y - drag.y) >= DRAG_MIN_PX) drag.moved = true;
      if (drag.moved) {
        drag.last = e.lngLat;
        showDraggedAt(e.lngLat);
      }
    }

    function endDrag(e, touch) {
      const map = page.map();
      const ended = drag;
      drag = null;
      map.off(touch ? 'touchmove' : 'mousemove', onDragMove);
      map.dragPan.enable();
      if (!touch) map.getCanvas().style.cursor = '';
      if (!ended || !ended.moved) return;
      // The release of a drag must neither add a waypoint nor open the waypoint's card.
      swallowClick = true;
      setTimeout(() => { swallowClick = false; }, 0);
      // A lifted finger has no position of its own: the last one moved to counts.
      const at = touch || !e.lngLat ? ended.last : e.lngLat;
      report('waypointDragEnd', { id: ended.id, lng: at.lng, lat: at.lat });
    }

    function startDrag(e, touch) {
      const map = page.map();
      if (drag) return;
      const id = waypointIdAt(e.point);
      if (id === null) return;
      if (touch && e.points && e.points.length !== 1) return;
      e.preventDefault();
      map.dragPan.disable();
      if (!touch) map.getCanvas().style.cursor = 'grabbing';
      drag = { id: id, x: e.point.x, y: e.point.y, moved: false };
      map.on(touch ? 'touchmove' : 'mousemove', onDragMove);
      map.once(touch ? 'touchend' : 'mouseup', (end) => endDrag(end, touch));
    }

    const onMouseDown = (e) => startDrag(e, false);
    const onTouchStart = (e) => startDrag(e, true);
    const onHover = (e) => { overWaypoint = waypointIdAt(e.point) !== null; };

    function install() {
      const map = page.map();
      map.on('click', onClick);
      map.on('mousedown', onMouseDown);
      map.on('touchstart', onTouchStart);
      map.on('mousemove', onHover);
    }

    function uninstall() {
      const map = page.map();
      map.off('click', onClick);
      map.off('mousedown', onMouseDown);
      map.off('touchstart', onTouchStart);
      map.off('mousemove', onHover);
      if (drag) {
        map.off('mousemove', onDragMove);
        map.off('touchmove', onDragMove);
        map.dragPan.enable();
        drag = null;
      }
      overWaypoint = false;
      map.getCanvas().style.cursor = '';
    }

    // The page's hover cursor asks first: "grabbing" while dragging, "grab" over a waypoint.
    page.claimCursor(() => {
      if (!on) return null;
      if (drag) return 'grabbing';
      return overWaypoint ? 'grab' : null;
    });

    return {
      editorInput(a) {
        if (a.on === on) return;
        on = a.on;
        if (on) install();
        else uninstall();
      },
      editorData(a) {
        const map = page.map();
        waypoints = a.waypoints;
        const w = map.getSource(WAYPOINTS_SRC);
        const s = map.getSource(SEGMENTS_SRC);
        if (w && !drag) w.setData(a.waypoints);
        if (s) s.setData(a.segments);
      },
      flyTo(a) { page.map().flyTo(a); },
      // The visible area, for the points of interest found while planning.
      editorView(a) {
        const map = page.map();
        const c = map.getCenter();
        const b = map.getBounds();
        page.host().reply(a.id, JSON.stringify({
          lng: c.lng, lat: c.lat, zoom: map.getZoom(),
          west: b.getWest(), south: b.getSouth(), east: b.getEast(), north: b.getNorth(),
        }));
      },
    };
  });
})();

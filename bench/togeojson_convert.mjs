// Reads a GPX or KML file the way the web version of the application did: the whole text, the
// xmldom DOMParser, then togeojson. Prints the longest line's point count and the time taken.
//   node bench/togeojson_convert.mjs FILE
import { readFileSync } from "node:fs";
import { DOMParser } from "@xmldom/xmldom";
import { gpx, kml } from "@tmcw/togeojson";

const path = process.argv[2];
const start = process.hrtime.bigint();
const text = readFileSync(path, "utf8");
const document = new DOMParser().parseFromString(text, "text/xml");
const collection = path.toLowerCase().endsWith(".kml") ? kml(document) : gpx(document);
let points = 0;
for (const feature of collection.features) {
  const geometry = feature.geometry;
  if (!geometry) continue;
  if (geometry.type === "LineString") points = Math.max(points, geometry.coordinates.length);
  if (geometry.type === "MultiLineString") {
    points = Math.max(points, geometry.coordinates.reduce((sum, part) => sum + part.length, 0));
  }
}
const seconds = Number(process.hrtime.bigint() - start) / 1e9;
console.log(`points ${points} features ${collection.features.length} seconds ${seconds.toFixed(3)}`);

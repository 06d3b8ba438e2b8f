// Reference side of the layout benchmark: d3-hierarchy's treemaps in Node.js
// over the same weights as layout_bench (same seeded generator, same sort).
//
// Usage: node d3_compare.js <folder holding node_modules/d3-hierarchy> [--quick]
// Prints one figure per line: "<tiling> <groups>x<leaves> <figure> <value>";
// --quick runs the 100 x 1,000 tree only.
'use strict';

const path = require('path');
const d3 = require(path.join(path.resolve(process.argv[2] || '.'), 'node_modules', 'd3-hierarchy'));

const WIDTH = 1280, HEIGHT = 1024, SEED = 20261216;

// mulberry32, written the same way in layout_bench.cpp.
function generator(seed) {
    let a = seed | 0;
    return function () {
        a = (a + 0x6D2B79F5) | 0;
        let t = Math.imul(a ^ (a >>> 15), 1 | a);
        t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
        return (t ^ (t >>> 14)) >>> 0;
    };
}

// Leaf weights 1..1000, group after group.
function makeWeights(groups, leaves) {
    const next = generator(SEED);
    const data = new Array(groups);
    for (let g = 0; g < groups; ++g) {
        const row = new Array(leaves);
        for (let l = 0; l < leaves; ++l) row[l] = 1 + (next() % 1000);
        data[g] = row;
    }
    return data;
}

const isGroup = (d) => Array.isArray(d);

function build(data) {
    return d3.hierarchy(data, (d) => (isGroup(d) ? d : null))
        .sum((d) => (isGroup(d) ? 0 : d))
        .sort((a, b) => b.value - a.value);
}

function ms(start) { return Number(process.hrtime.bigint() - start) / 1e6; }

// Best of several runs, as layout_bench reports its own.
function best(xs) { return Math.min(...xs); }

function aspect(root) {
    let sum = 0, count = 0, worst = 0;
    for (const leaf of root.leaves()) {
        const w = leaf.x1 - leaf.x0, h = leaf.y1 - leaf.y0;
        if (!(w > 0 && h > 0)) continue;
        const r = Math.max(w / h, h / w);
        sum += r;
        ++count;
        if (r > worst) worst = r;
    }
    return { mean: count ? sum / count : 0, worst, count };
}

const tilings = {
    squarified: d3.treemapSquarify.ratio(1),
    sliceanddice: d3.treemapSliceDice,
};

const shapes = process.argv.includes('--quick') ? [[100, 1000]] : [[100, 1000], [1000, 1000]];
for (const [groups, leaves] of shapes) {
    const data = makeWeights(groups, leaves);
    const shape = `${groups}x${leaves}`;
    for (const [name, tile] of Object.entries(tilings)) {
        const treemap = d3.treemap().size([WIDTH, HEIGHT]).tile(tile);
        const root = build(data);
        treemap(root); // warm-up
        const layoutTimes = [];
        const layoutRuns = groups * leaves > 200000 ? 7 : 15;
        for (let i = 0; i < layoutRuns; ++i) {
            const start = process.hrtime.bigint();
            treemap(root);
            layoutTimes.push(ms(start));
        }
        const totalTimes = [];
        for (let i = 0; i < 3; ++i) {
            const start = process.hrtime.bigint();
            treemap(build(data));
            totalTimes.push(ms(start));
        }
        const a = aspect(root);
        console.log(`${name} ${shape} layout_ms ${best(layoutTimes).toFixed(3)}`);
        console.log(`${name} ${shape} total_ms ${best(totalTimes).toFixed(3)}`);
        console.log(`${name} ${shape} mean_aspect ${a.mean.toFixed(4)}`);
        console.log(`${name} ${shape} worst_aspect ${a.worst.toFixed(2)}`);
        console.log(`${name} ${shape} leaves ${a.count}`);
    }
}

#!/usr/bin/env node
// Runs the Khronos glTF validator over model files: prints each file's error and warning counts and
// every error, and exits 1 when any file has an error (warnings and notes are reported, not fatal).
// Usage: node tools/gltf-validate/validate.js FILE_OR_FOLDER...   (folders: every .glb and .gltf below)
// The validator is the npm package gltf-validator, installed beside this script by scripts/setup.
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

async function validate(file) {
  const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
    uri: path.basename(file),
    maxIssues: 0,
    // Buffers and images of a .gltf are read from beside it, as the engine reads them.
    externalResourceFunction: (uri) =>
      fs.promises.readFile(path.join(path.dirname(file), path.basename(decodeURIComponent(uri)))),
  });
  const { numErrors, numWarnings } = report.issues;
  console.log(`${file}: ${numErrors} errors, ${numWarnings} warnings`);
  for (const issue of report.issues.messages) {
    if (issue.severity === 0) console.log(`  ${issue.code} ${issue.pointer || ''}: ${issue.message}`);
  }
  return numErrors;
}

function modelFiles(target) {
  if (!fs.statSync(target).isDirectory()) return [target];
  return fs.readdirSync(target, { withFileTypes: true })
    .sort((a, b) => a.name.localeCompare(b.name))
    .flatMap((entry) => {
      const full = path.join(target, entry.name);
      if (entry.isDirectory()) return modelFiles(full);
      return /\.(glb|gltf)$/i.test(entry.name) ? [full] : [];
    });
}

(async () => {
  const files = process.argv.slice(2).flatMap(modelFiles);
  if (files.length === 0) {
    console.error('usage: validate.js FILE_OR_FOLDER... (no model files found)');
    process.exit(2);
  }
  let errors = 0;
  for (const file of files) {
    try {
      errors += await validate(file);
    } catch (e) {
      console.log(`${file}: cannot be validated: ${e}`);
      errors += 1;
    }
  }
  process.exit(errors > 0 ? 1 : 0);
})();

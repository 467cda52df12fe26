uniform sampler2D texture;

varying vec2 v_texCoord;
varying vec2 v_blurCoordBefore;
varying vec2 v_blurCoordAfter;

void main()
{
	vec4 sum = texture2D(texture, v_texCoord)
	         + texture2D(texture, v_blurCoordBefore)
	         + texture2D(texture, v_blurCoordAfter);
	gl_FragColor = sum / 3.0;
}
